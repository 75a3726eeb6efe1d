// Where the link stands after its last run: "Подключено", the last sync, the last error and up to
// five push errors. Used by the account card and the calendar page.

import { useI18n } from '../../../i18n';
import type { GcalService } from '../../../service/gcal';
import { useGcalStatus, useGoogleCalendars } from './gcal-hooks';

export function GcalSyncState({ service }: { service: GcalService }) {
  const { t, localeTag } = useI18n();
  const status = useGcalStatus(service);
  const list = useGoogleCalendars(service, true);
  const lastSynced = list.data?.lastSynced;
  const pushErrors = status.lastResult?.errors ?? [];
  return (
    <>
      <p className="gcal-state">
        <strong>{t('account.gcal.connected')}</strong>{' '}
        <span data-testid="gcal-last-sync">
          {t('account.gcal.lastSync', {
            time: lastSynced
              ? new Date(lastSynced).toLocaleString(localeTag)
              : t('account.gcal.never'),
          })}
        </span>
      </p>
      {status.lastError ? (
        <p className="error-text" role="alert">
          {t('account.gcal.failed', { error: status.lastError })}
        </p>
      ) : null}
      {pushErrors.length > 0 ? (
        <ul className="gcal-push-errors error-text" data-testid="gcal-push-errors">
          {pushErrors.map((e, i) => (
            <li key={i}>{e}</li>
          ))}
        </ul>
      ) : null}
    </>
  );
}
