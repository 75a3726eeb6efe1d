// Account page card "Google Календарь": connect (and cancel a consent still waiting), the
// calendars to sync, the last sync and its errors, a manual run, and disconnect.

import { useState } from 'react';
import { Modal } from '../../../components/Modal';
import { showToast } from '../../../components/toasts';
import { errorText } from '../../../data/errors';
import { useI18n } from '../../../i18n';
import type { GcalService } from '../../../service/gcal';
import { GcalConnect } from './GcalConnect';
import { GcalSyncButton } from './GcalSyncButton';
import { GcalSyncState } from './GcalSyncState';
import { useGcalStatus, useGoogleCalendars, useSetCalendarEnabled } from './gcal-hooks';

export interface GcalCardProps {
  service: GcalService;
  /** False when the build has no Google client id: nothing can be connected. */
  configured: boolean;
}

export function GcalCard({ service, configured }: GcalCardProps) {
  const { t } = useI18n();
  const status = useGcalStatus(service);
  return (
    <section className="card gcal-card" data-testid="gcal-card" aria-busy={status.syncing}>
      <h2 className="card-title">{t('account.gcal.title')}</h2>
      <p className="muted">{t('account.gcal.text')}</p>
      {!configured ? (
        <p className="muted">{t('account.gcal.notConfigured')}</p>
      ) : status.connected ? (
        <ConnectedView service={service} />
      ) : (
        <GcalConnect service={service} />
      )}
    </section>
  );
}

function ConnectedView({ service }: { service: GcalService }) {
  const { t } = useI18n();
  const list = useGoogleCalendars(service, true);
  const toggle = useSetCalendarEnabled(service);
  const [confirming, setConfirming] = useState(false);
  const [leaving, setLeaving] = useState(false);

  const disconnect = async () => {
    setLeaving(true);
    try {
      await service.disconnect();
      setConfirming(false);
      showToast(t('account.gcal.disconnected'));
    } catch (e) {
      showToast(errorText(e), { error: true });
    } finally {
      setLeaving(false);
    }
  };

  return (
    <>
      <GcalSyncState service={service} />
      {list.data && list.data.calendars.length > 0 ? (
        <fieldset className="gcal-calendars">
          <legend>{t('account.gcal.calendars')}</legend>
          {list.data.calendars.map((c) => (
            <div className="field field-switch" key={c.id}>
              <input
                id={`gcal-cal-${c.id}`}
                type="checkbox"
                role="switch"
                checked={c.sync_enabled}
                onChange={(e) => toggle.mutate({ id: c.id, on: e.target.checked })}
              />
              <label htmlFor={`gcal-cal-${c.id}`}>
                <span
                  className="gcal-swatch"
                  style={{ background: c.color ?? undefined }}
                  aria-hidden="true"
                />
                {c.name}
                {c.google_primary ? (
                  <span className="muted">· {t('account.gcal.primary')}</span>
                ) : null}
              </label>
            </div>
          ))}
        </fieldset>
      ) : null}
      {list.error || toggle.error ? (
        <p className="error-text" role="alert">
          {errorText(toggle.error ?? list.error)}
        </p>
      ) : null}
      <p className="muted">{t('account.gcal.hint')}</p>
      <div className="actions row">
        <GcalSyncButton service={service} />
        <button type="button" data-testid="gcal-disconnect" onClick={() => setConfirming(true)}>
          {t('account.gcal.disconnect')}
        </button>
      </div>
      {confirming ? (
        <Modal
          closeButton
          title={t('account.gcal.disconnect')}
          description={t('account.gcal.disconnectConfirm')}
          onClose={leaving ? undefined : () => setConfirming(false)}
          testId="gcal-disconnect-confirm"
        >
          <div className="form-actions">
            <button type="button" disabled={leaving} onClick={() => setConfirming(false)}>
              {t('common.cancel')}
            </button>
            <button
              type="button"
              className="danger"
              disabled={leaving}
              onClick={() => void disconnect()}
            >
              {t('account.gcal.disconnect')}
            </button>
          </div>
        </Modal>
      ) : null}
    </>
  );
}
