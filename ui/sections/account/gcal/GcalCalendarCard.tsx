// The Google Calendar link beside the calendar views: where it stands, the last errors and a run
// by hand, or "Подключить" when it is not linked. Which calendars sync and disconnecting stay on
// the account card, which this one points to.

import { useI18n } from '../../../i18n';
import type { GcalService } from '../../../service/gcal';
import { GcalConnect } from './GcalConnect';
import { GcalSyncButton } from './GcalSyncButton';
import { GcalSyncState } from './GcalSyncState';
import { useGcalStatus } from './gcal-hooks';

export function GcalCalendarCard({ service }: { service: GcalService }) {
  const { t } = useI18n();
  const status = useGcalStatus(service);
  return (
    <section
      className="gcal-side"
      aria-labelledby="gcal-side-title"
      aria-busy={status.syncing}
      data-testid="gcal-side"
    >
      <h2 id="gcal-side-title">{t('account.gcal.title')}</h2>
      {status.connected ? (
        <>
          <GcalSyncState service={service} />
          <div className="actions row">
            <GcalSyncButton service={service} />
          </div>
        </>
      ) : (
        <>
          <p className="muted">{t('account.gcal.text')}</p>
          <GcalConnect service={service} />
        </>
      )}
      <p className="gcal-manage">
        <a href="#/account">{t('account.gcal.manage')}</a>
      </p>
    </section>
  );
}
