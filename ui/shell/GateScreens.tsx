// The screens before the application: loading, sign-in, Telegram waiting and the database.

import { useState } from 'react';
import loginPicture from '../../assets/bg/login.webp';
import { buildConfig } from '../config';
import { hostServices } from '../data/host-services';
import { ImportDialog } from './DataDialogs';
import { useI18n, type TranslateFn } from '../i18n';
import type { SessionState } from './session-store';
import { sessionStore } from '../instances';

export function LoadingScreen() {
  const { t } = useI18n();
  return (
    <p className="loading-line" data-testid="loading">
      {t('common.loading')}
    </p>
  );
}

function Gate({ children, testId }: { children: React.ReactNode; testId: string }) {
  return (
    <main className="gate" style={{ backgroundImage: `url(${loginPicture})` }}>
      <div className="gate-card" data-testid={testId}>
        {children}
      </div>
    </main>
  );
}

/** The text under the sign-in buttons for a stored error code or message. */
export function signInErrorText(error: string, t: TranslateFn): string {
  switch (error) {
    case 'tg_rejected':
      return t('auth.tg.rejected');
    case 'tg_consent_required':
      return t('auth.tg.consent_required');
    case 'tg_expired':
      return t('auth.tg.expired');
    case 'failed':
      return t('auth.failed');
    default:
      return `${t('auth.failed')} (${error})`;
  }
}

/** The documents the second check box accepts, opened in the system browser. */
function ConsentLinks() {
  const { t } = useI18n();
  const links = [
    { url: buildConfig.termsUrl ?? '', label: t('auth.terms') },
    { url: buildConfig.privacyUrl ?? '', label: t('auth.privacy') },
  ].filter((l) => l.url);
  if (links.length === 0) return null;
  return (
    <p className="consent-links">
      {links.map((l, i) => (
        <span key={l.url}>
          {i > 0 ? ' · ' : null}
          <a
            href={l.url}
            onClick={(e) => {
              e.preventDefault();
              void hostServices.openUrl(l.url).catch(() => undefined);
            }}
          >
            {l.label}
          </a>
        </span>
      ))}
    </p>
  );
}

export function SignInScreen({ state }: { state: SessionState }) {
  const { t } = useI18n();
  const [age18, setAge18] = useState(false);
  const [terms, setTerms] = useState(false);
  const [viaGoogle, setViaGoogle] = useState(false);

  if (state.status === 'tg_waiting' && state.tgLogin) {
    return (
      <Gate testId="tg-waiting">
        <h1>{t('auth.tg.waitTitle')}</h1>
        <ol>
          <li>{t('auth.tg.step1')}</li>
          <li>{t('auth.tg.step2')}</li>
          <li>{t('auth.tg.step3')}</li>
        </ol>
        <p className="muted">{t('auth.tg.codeLabel')}</p>
        <p className="confirm-code" data-testid="confirm-code">
          {state.tgLogin.confirmCode}
        </p>
        <p className="muted">{t('auth.tg.codeHint')}</p>
        <div className="actions">
          <button
            type="button"
            className="primary"
            onClick={() => sessionStore.openTelegramAgain()}
          >
            {t('auth.tg.openBot')}
          </button>
          <button
            type="button"
            data-testid="tg-cancel"
            onClick={() => sessionStore.cancelTelegram()}
          >
            {t('common.cancel')}
          </button>
        </div>
      </Gate>
    );
  }

  const busy = state.status === 'signing_in';
  const consent = { age18, terms };
  const allowed = age18 && terms && !busy;
  return (
    <Gate testId="sign-in">
      <p className="muted display">{t('app.name')}</p>
      <h1>{t('auth.title')}</h1>
      <p className="muted">{t('auth.subtitle')}</p>
      <label className="row">
        <input
          type="checkbox"
          name="age18"
          checked={age18}
          onChange={(e) => setAge18(e.target.checked)}
        />
        {t('auth.age18')}
      </label>
      <label className="row">
        <input
          type="checkbox"
          name="terms"
          checked={terms}
          onChange={(e) => setTerms(e.target.checked)}
        />
        {t('auth.acceptTerms')}
      </label>
      <ConsentLinks />
      <div className="actions">
        <button
          type="button"
          className="primary"
          data-testid="sign-in-telegram"
          disabled={!allowed}
          onClick={() => {
            setViaGoogle(false);
            void sessionStore.signInTelegram(consent);
          }}
        >
          {t('auth.tg.signIn')}
        </button>
        <p className="muted">{t('auth.tg.hint')}</p>
        <p className="or">{t('auth.or')}</p>
        <button
          type="button"
          data-testid="sign-in-google"
          disabled={!allowed}
          onClick={() => {
            setViaGoogle(true);
            void sessionStore.signIn(consent);
          }}
        >
          {busy && viaGoogle ? t('auth.waitingBrowser') : t('auth.signInGoogle')}
        </button>
      </div>
      {state.error && (
        <p className="error-text" role="alert" data-testid="sign-in-error">
          {signInErrorText(state.error, t)}
        </p>
      )}
    </Gate>
  );
}

export function DatabaseScreen({ state }: { state: SessionState }) {
  const { t } = useI18n();
  const [importing, setImporting] = useState(false);
  const [busy, setBusy] = useState(false);
  const sub = state.session?.google_sub ?? '';

  if (state.status === 'db_error') {
    return (
      <Gate testId="db-error">
        <h1>{t('db.migrationFailedTitle')}</h1>
        <p>{t('db.migrationFailedText')}</p>
        {state.error && <pre className="error-box">{state.error}</pre>}
        <div className="actions">
          <button type="button" className="primary" onClick={() => void sessionStore.retry()}>
            {t('common.retry')}
          </button>
          <button type="button" onClick={() => void sessionStore.signOut()}>
            {t('auth.signOut')}
          </button>
        </div>
      </Gate>
    );
  }

  return (
    <Gate testId="db-key-missing">
      <h1>{t('db.openFailedTitle')}</h1>
      <p>{t('db.openFailedText')}</p>
      <div className="actions">
        <button
          type="button"
          className="primary"
          data-testid="restore"
          disabled={busy}
          onClick={() => setImporting(true)}
        >
          {t('db.restoreFromExport')}
        </button>
        <button
          type="button"
          data-testid="start-over"
          disabled={busy}
          onClick={() => {
            setBusy(true);
            void sessionStore.startOver().finally(() => setBusy(false));
          }}
        >
          {t('db.startOver')}
        </button>
        <p className="muted">{t('db.startOverHint')}</p>
        <button type="button" disabled={busy} onClick={() => void sessionStore.signOut()}>
          {t('auth.signOut')}
        </button>
      </div>
      {importing && (
        <ImportDialog
          googleSub={sub}
          onClose={() => setImporting(false)}
          onImported={() => {
            setImporting(false);
            sessionStore.afterImport();
          }}
        />
      )}
    </Gate>
  );
}
