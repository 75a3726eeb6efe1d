// "Подключить" with its waiting state: the consent in the browser can be cancelled, and any other
// failure is shown as it came. Used by the account card and the calendar page.

import { useRef, useState } from 'react';
import { errorText } from '../../../data/errors';
import { useI18n } from '../../../i18n';
import type { GcalService } from '../../../service/gcal';
import { useGcalStatus } from './gcal-hooks';

export function GcalConnect({ service }: { service: GcalService }) {
  const { t } = useI18n();
  const status = useGcalStatus(service);
  const [failure, setFailure] = useState<string | null>(null);
  // Set by "Отмена": the consent's failure that follows is the user's own doing, not reported.
  const cancelled = useRef(false);

  const connect = async () => {
    setFailure(null);
    cancelled.current = false;
    try {
      await service.connect();
    } catch (e) {
      if (!cancelled.current) setFailure(errorText(e));
    }
  };
  const cancel = async () => {
    cancelled.current = true;
    try {
      await service.cancelConnect();
    } catch (e) {
      setFailure(errorText(e));
    }
  };

  return (
    <>
      {status.revoked ? (
        <p className="error-text" role="alert">
          {t('account.gcal.revoked')}
        </p>
      ) : null}
      <div className="actions row">
        <button
          type="button"
          className="primary"
          disabled={status.connecting}
          data-testid="gcal-connect"
          onClick={() => void connect()}
        >
          {status.connecting ? t('account.gcal.connecting') : t('account.gcal.connect')}
        </button>
        {status.connecting ? (
          <button type="button" data-testid="gcal-cancel" onClick={() => void cancel()}>
            {t('common.cancel')}
          </button>
        ) : null}
      </div>
      {failure ? (
        <p className="error-text" role="alert">
          {failure}
        </p>
      ) : null}
    </>
  );
}
