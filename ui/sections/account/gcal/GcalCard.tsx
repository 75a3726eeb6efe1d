// Account page card "Google Календарь": connect (and cancel a consent still waiting), the
// calendars to sync, the last sync and its errors, a manual run, and disconnect.

import { useRef, useState } from 'react';
import { Modal } from '../../../components/Modal';
import { showToast } from '../../../components/toasts';
import { errorText } from '../../../data/errors';
import { useI18n } from '../../../i18n';
import type { GcalService } from '../../../service/gcal';
import { useGcalStatus, useGoogleCalendars, useSetCalendarEnabled } from './gcal-hooks';

export interface GcalCardProps {
  service: GcalService;
  /** False when the build has no Google client id: nothing can be connected. */
  configured: boolean;
}

export function GcalCard({ service, configured }: GcalCardProps) {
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
    <section className="card gcal-card" data-testid="gcal-card" aria-busy={status.syncing}>
      <h2 className="card-title">{t('account.gcal.title')}</h2>
      <p className="muted">{t('account.gcal.text')}</p>
      {!configured ? (
        <p className="muted">{t('account.gcal.notConfigured')}</p>
      ) : status.connected ? (
        <ConnectedView service={service} />
      ) : (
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
      )}
    </section>
  );
}

function ConnectedView({ service }: { service: GcalService }) {
  const { t, localeTag } = useI18n();
  const status = useGcalStatus(service);
  const list = useGoogleCalendars(service, true);
  const toggle = useSetCalendarEnabled(service);
  const [confirming, setConfirming] = useState(false);
  const [leaving, setLeaving] = useState(false);

  const syncNow = async () => {
    try {
      const totals = await service.syncNow();
      if (!totals) return;
      showToast(t('account.gcal.done', { pulled: totals.pulled, pushed: totals.pushed }));
      if (totals.errors.length > 0) {
        showToast(t('account.gcal.errors', { n: totals.errors.length }), { error: true });
      }
    } catch {
      // Shown in the card as the last error.
    }
  };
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
        <ul className="gcal-push-errors error-text">
          {pushErrors.map((e, i) => (
            <li key={i}>{e}</li>
          ))}
        </ul>
      ) : null}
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
        <button
          type="button"
          className="primary"
          disabled={status.syncing}
          data-testid="gcal-sync"
          onClick={() => void syncNow()}
        >
          {status.syncing ? t('account.gcal.syncing') : t('account.gcal.syncNow')}
        </button>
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
