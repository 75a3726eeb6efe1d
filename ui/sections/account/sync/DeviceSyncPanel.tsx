// The device-sync card of the account page: enable, join, and the controls of a device in sync.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useState, useSyncExternalStore, type FormEvent } from 'react';
import { MIN_PASSWORD_CHARS, passwordCheck } from '@core/password';
import { PasswordField } from '../../../components/PasswordField';
import { errorText } from '../../../data/errors';
import { devsyncKeys } from '../../../data/query';
import { useI18n } from '../../../i18n';
import { localizeError } from '../../../i18n/error-texts';
import { showToast } from '../../../components/toasts';
import { NoConnectionError } from '../../../service/api-client';
import {
  WrongPasswordError,
  type DeviceSync,
  type JoinMode,
} from '../../../service/sync/device-sync';

type T = ReturnType<typeof useI18n>['t'];

function failureText(t: T, e: unknown): string {
  if (e instanceof WrongPasswordError) return e.message;
  if (e instanceof NoConnectionError) return t('devsync.offline');
  return t('devsync.failed', { error: errorText(e) });
}

/** The problem with a new password pair, or null. */
export function passwordProblem(t: T, password: string, repeat: string): string | null {
  switch (passwordCheck(password, repeat)) {
    case 'too_short':
      return t.plural('devsync.tooShort', MIN_PASSWORD_CHARS);
    case 'mismatch':
      return t('devsync.mismatch');
    case 'ok':
      return null;
  }
}

export function DeviceSyncPanel({ sync }: { sync: DeviceSync }) {
  const { t, localeTag } = useI18n();
  const client = useQueryClient();
  const status = useSyncExternalStore(sync.subscribe, sync.getStatus);
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [mode, setMode] = useState<JoinMode>('replace');
  const [changing, setChanging] = useState(false);
  const [confirmReset, setConfirmReset] = useState(false);

  useEffect(() => {
    void sync.checkStatus().catch(() => undefined);
  }, [sync]);

  const serverKey = useQuery({
    queryKey: devsyncKeys.key('server-key', status.status),
    queryFn: () => sync.serverHasKey(),
    retry: false,
  });
  const needsJoin =
    status.status === 'mismatch' || (status.status === 'off' && serverKey.data === true);
  const hasData = useQuery({
    queryKey: devsyncKeys.key('has-data'),
    queryFn: () => sync.hasUserData(),
    enabled: needsJoin,
  });

  const run = async (op: () => Promise<void>, done?: string) => {
    setWorking(true);
    setError(null);
    try {
      await op();
      setPassword('');
      setRepeat('');
      setChanging(false);
      if (done) showToast(done);
    } catch (e) {
      setError(failureText(t, e));
    } finally {
      setWorking(false);
      void client.invalidateQueries({ queryKey: devsyncKeys.all });
    }
  };

  const submitEnable = (e: FormEvent) => {
    e.preventDefault();
    const problem = passwordProblem(t, password, repeat);
    if (problem) setError(problem);
    else void run(() => sync.enable(password), t('devsync.enabled'));
  };
  const submitJoin = (e: FormEvent) => {
    e.preventDefault();
    void run(() => sync.join(password, hasData.data ? mode : 'replace'), t('devsync.joined'));
  };
  const submitChange = (e: FormEvent) => {
    e.preventDefault();
    const problem = passwordProblem(t, password, repeat);
    if (problem) setError(problem);
    else void run(() => sync.changePassword(password), t('devsync.passwordChanged'));
  };

  const busy = working || status.busy;
  const passwordPair = (first: string) => (
    <>
      <PasswordField
        label={first}
        autoComplete="new-password"
        value={password}
        onChange={setPassword}
        testId="devsync-password"
      />
      <PasswordField
        label={t('devsync.passwordRepeat')}
        autoComplete="new-password"
        value={repeat}
        onChange={setRepeat}
        testId="devsync-repeat"
      />
      <p className="muted">{t.plural('devsync.passwordHint', MIN_PASSWORD_CHARS)}</p>
    </>
  );

  return (
    <section className="card" data-testid="devsync-card">
      <h2 className="card-title">{t('devsync.title')}</h2>
      <p className="muted">{t('devsync.text')}</p>

      {status.status === 'on' && (
        <div data-testid="devsync-on">
          <p>
            <strong>{t('devsync.on')}</strong>
          </p>
          <p>
            {t('devsync.lastSync', {
              time: status.lastSync
                ? new Date(status.lastSync).toLocaleString(localeTag)
                : t('devsync.never'),
            })}
          </p>
          {status.lastStats && (
            <p>
              {t('devsync.stats', {
                applied: status.lastStats.applied,
                pushed: status.lastStats.pushed,
              })}
            </p>
          )}
          {status.pending > 0 && <p>{t('devsync.pending', { n: status.pending })}</p>}
          {status.error && <p className="error-text">{localizeError(status.error)}</p>}
          <div className="actions row">
            <button
              type="button"
              className="primary"
              disabled={busy}
              data-testid="devsync-now"
              onClick={() => void run(() => sync.syncNow().then(() => undefined))}
            >
              {t('devsync.syncNow')}
            </button>
            <button type="button" disabled={busy} onClick={() => setChanging((v) => !v)}>
              {t('devsync.changePassword')}
            </button>
            <button
              type="button"
              disabled={busy}
              onClick={() => void run(() => sync.disconnect(), t('devsync.disconnected'))}
            >
              {t('devsync.disconnect')}
            </button>
          </div>
          {changing && (
            <form onSubmit={submitChange}>
              {passwordPair(t('devsync.newPassword'))}
              <button type="submit" disabled={busy}>
                {t('devsync.changePassword')}
              </button>
            </form>
          )}
        </div>
      )}

      {needsJoin && (
        <form onSubmit={submitJoin} data-testid="devsync-join">
          {status.status === 'mismatch' && <p className="error-text">{t('devsync.keyChanged')}</p>}
          <p>{t('devsync.joinText')}</p>
          <PasswordField
            label={t('devsync.password')}
            autoComplete="current-password"
            value={password}
            onChange={setPassword}
            testId="devsync-password"
          />
          {hasData.data && (
            <fieldset>
              <legend>{t('devsync.hasData')}</legend>
              {(['replace', 'merge'] as const).map((m) => (
                <label key={m} className="radio">
                  <input
                    type="radio"
                    name="devsync-mode"
                    checked={mode === m}
                    onChange={() => setMode(m)}
                    data-testid={`devsync-mode-${m}`}
                  />
                  {t(m === 'replace' ? 'devsync.modeReplace' : 'devsync.modeMerge')}
                </label>
              ))}
            </fieldset>
          )}
          <button type="submit" className="primary" disabled={busy || !password}>
            {t('devsync.join')}
          </button>
        </form>
      )}

      {status.status === 'off' && serverKey.data === false && (
        <form onSubmit={submitEnable} data-testid="devsync-enable">
          {passwordPair(t('devsync.password'))}
          <button type="submit" className="primary" disabled={busy}>
            {t('devsync.enable')}
          </button>
        </form>
      )}

      {busy && <p className="muted">{t('devsync.working')}</p>}
      {error && (
        <p className="error-text" data-testid="devsync-error">
          {error}
        </p>
      )}
      {serverKey.isError && !error && status.status !== 'on' && (
        <p className="error-text">{failureText(t, serverKey.error)}</p>
      )}

      {(status.status === 'on' || serverKey.data === true) && (
        <div className="actions row">
          {confirmReset ? (
            <>
              <span>{t('devsync.resetConfirm')}</span>
              <button
                type="button"
                className="danger"
                disabled={busy}
                data-testid="devsync-reset-yes"
                onClick={() => {
                  setConfirmReset(false);
                  void run(() => sync.startOver());
                }}
              >
                {t('devsync.reset')}
              </button>
              <button type="button" onClick={() => setConfirmReset(false)}>
                {t('common.cancel')}
              </button>
            </>
          ) : (
            <button
              type="button"
              className="danger"
              disabled={busy}
              onClick={() => setConfirmReset(true)}
            >
              {t('devsync.reset')}
            </button>
          )}
        </div>
      )}
    </section>
  );
}
