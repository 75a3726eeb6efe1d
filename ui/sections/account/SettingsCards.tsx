// Cards of the account page's settings tab that belong to the shell and the account.

import { useMutation, useQuery } from '@tanstack/react-query';
import { useState, useSyncExternalStore } from 'react';
import { HttpError, NoConnectionError } from '../../service/api-client';
import { errorText } from '../../data/errors';
import { hostServices } from '../../data/host-services';
import { accountKeys } from '../../data/query';
import { ExportEncryptedDialog, ExportOpenDialog, ImportDialog } from '../../shell/DataDialogs';
import { Modal } from '../../components/Modal';
import { useI18n } from '../../i18n';
import { LayoutPicker, sameLayout, type LayoutChoice } from '../../shell/LayoutPicker';
import { normaliseHidden } from '../../shell/sections';
import { showError, showToast } from '../../components/toasts';
import { buildConfig } from '../../config';
import {
  useSetting,
  settingsRepository,
  apiClient,
  sessionStore,
  deviceSync,
} from '../../instances';

export function SectionsCard() {
  const { t } = useI18n();
  const sections = useSetting('ui.hidden_sections');
  const modules = useSetting('health.hidden_modules');
  const stored: LayoutChoice | null =
    sections.data && modules.data
      ? { hiddenSections: sections.data, hiddenModules: modules.data }
      : null;
  const [choice, setChoice] = useState<LayoutChoice | null>(null);
  const save = useMutation({
    mutationFn: async (next: LayoutChoice) => {
      await settingsRepository.set('ui.hidden_sections', normaliseHidden(next.hiddenSections));
      await settingsRepository.set('health.hidden_modules', next.hiddenModules);
    },
    meta: { invalidates: 'settings' },
    onSuccess: () => showToast(t('layout.saved')),
    onError: (e) => showError(errorText(e)),
  });
  const current = choice ?? stored;
  return (
    <section className="card" data-testid="sections-card">
      <h2 className="card-title">{t('layout.title')}</h2>
      <p className="muted">{t('layout.text')}</p>
      {current && <LayoutPicker value={current} onChange={setChoice} />}
      <div className="actions row">
        <button
          type="button"
          className="primary"
          data-testid="sections-save"
          disabled={!current || !stored || sameLayout(current, stored) || save.isPending}
          onClick={() => current && save.mutate(current)}
        >
          {t('layout.save')}
        </button>
      </div>
    </section>
  );
}

interface Me {
  has_telegram: boolean;
  has_google: boolean;
  email: string | null;
}

export function LoginMethodsCard({ offline }: { offline: boolean }) {
  const { t } = useI18n();
  const me = useQuery({
    queryKey: accountKeys.key('me'),
    queryFn: () => apiClient.request<Me>('GET', '/me'),
  });
  const [message, setMessage] = useState<string | null>(null);
  const link = useMutation({
    mutationFn: async () => {
      const idToken = await hostServices.googleSignIn(
        buildConfig.googleClientId ?? '',
        buildConfig.googleClientSecret ?? '',
      );
      await apiClient.request('POST', '/auth/google/link', { id_token: idToken });
    },
    meta: { invalidates: 'account', background: true },
    onSuccess: () => setMessage(t('account.login.googleLinked')),
    onError: (e) => setMessage(e instanceof HttpError ? errorText(e) : t('auth.failed')),
  });
  const status = (on: boolean | undefined) =>
    on === undefined ? '—' : on ? t('account.login.on') : t('account.login.off');
  return (
    <section className="card">
      <h2 className="card-title">{t('account.login.title')}</h2>
      {me.isError && (
        <p className="muted">
          {offline || me.error instanceof NoConnectionError
            ? t('account.telegram.offline')
            : errorText(me.error)}
        </p>
      )}
      <p>
        {t('account.login.telegram')}: {status(me.data?.has_telegram)}
      </p>
      <p>
        {t('account.login.google')}: {status(me.data?.has_google)}
        {me.data?.has_google && me.data.email ? ` (${me.data.email})` : ''}
      </p>
      {me.data && !me.data.has_google && (
        <button type="button" disabled={link.isPending} onClick={() => link.mutate()}>
          {link.isPending ? t('auth.waitingBrowser') : t('account.login.linkGoogle')}
        </button>
      )}
      {message && <p>{message}</p>}
      <p className="muted">{t('account.login.hint')}</p>
    </section>
  );
}

export function DataCard({ googleSub }: { googleSub: string }) {
  const { t } = useI18n();
  const [open, setOpen] = useState<'encrypted' | 'open' | 'import' | null>(null);
  const syncOn = useSyncExternalStore(deviceSync.subscribe, deviceSync.getStatus).status === 'on';
  return (
    <section className="card" data-testid="data-card">
      <h2 className="card-title">{t('data.title')}</h2>
      <p className="muted">{t(syncOn ? 'data.textSynced' : 'data.text')}</p>
      <div className="field">
        <button type="button" data-testid="export-encrypted" onClick={() => setOpen('encrypted')}>
          {t('data.exportEncrypted')}
        </button>
        <span className="muted">{t('data.exportEncryptedHint')}</span>
      </div>
      <div className="field">
        <button type="button" onClick={() => setOpen('open')}>
          {t('data.exportOpen')}
        </button>
        <span className="muted">{t('data.exportOpenHint')}</span>
      </div>
      <div className="field">
        <button type="button" data-testid="import" onClick={() => setOpen('import')}>
          {t('data.import')}
        </button>
        <span className="muted">{t('data.importHint')}</span>
      </div>
      {open === 'encrypted' && (
        <ExportEncryptedDialog googleSub={googleSub} onClose={() => setOpen(null)} />
      )}
      {open === 'open' && <ExportOpenDialog onClose={() => setOpen(null)} />}
      {open === 'import' && (
        <ImportDialog
          googleSub={googleSub}
          onClose={() => setOpen(null)}
          onImported={() => window.location.reload()}
        />
      )}
    </section>
  );
}

export const MIN_FEEDBACK_CHARS = 3;

export function FeedbackCard() {
  const { t } = useI18n();
  const [text, setText] = useState('');
  const [result, setResult] = useState<string | null>(null);
  const send = useMutation({
    mutationFn: (body: string) => apiClient.request('POST', '/feedback', { text: body }),
    meta: { background: true },
    onSuccess: () => {
      setText('');
      setResult(t('account.feedback.sent'));
    },
    onError: () => setResult(t('account.telegram.offline')),
  });
  return (
    <section className="card">
      <h2 className="card-title">{t('account.feedback.title')}</h2>
      <p className="muted">{t('account.feedback.text')}</p>
      <label className="field">
        {t('account.feedback.label')}
        <textarea rows={4} value={text} onChange={(e) => setText(e.target.value)} />
      </label>
      <button
        type="button"
        disabled={text.trim().length < MIN_FEEDBACK_CHARS || send.isPending}
        onClick={() => send.mutate(text.trim())}
      >
        {t('account.feedback.send')}
      </button>
      {result && <p>{result}</p>}
      <p className="muted">{t('account.feedback.privacy')}</p>
    </section>
  );
}

export function DeleteAccountCard() {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const word = t('data.deleteWord');
  const run = async () => {
    setBusy(true);
    setError(null);
    try {
      await sessionStore.deleteAccount();
      showToast(t('data.deleted'));
    } catch (e) {
      setError(e instanceof NoConnectionError ? t('data.deleteOffline') : errorText(e));
      setBusy(false);
    }
  };
  return (
    <section className="card">
      <h2 className="card-title">{t('data.deleteTitle')}</h2>
      <p className="muted">{t('data.deleteText')}</p>
      <button type="button" className="danger" onClick={() => setOpen(true)}>
        {t('data.deleteButton')}
      </button>
      {open && (
        <Modal title={t('data.deleteTitle')} onClose={busy ? undefined : () => setOpen(false)}>
          <p>{t('data.deleteDetails')}</p>
          <p>{t('data.deleteExportFirst')}</p>
          <p className="muted">{t('data.otherComputers')}</p>
          <label className="field">
            {t('data.deleteConfirmLabel', { word })}
            <input value={typed} onChange={(e) => setTyped(e.target.value)} />
          </label>
          {error && <p className="error-text">{error}</p>}
          <div className="actions">
            <button type="button" disabled={busy} onClick={() => setOpen(false)}>
              {t('common.cancel')}
            </button>
            <button
              type="button"
              className="danger"
              disabled={typed.trim().toUpperCase() !== word || busy}
              onClick={() => void run()}
            >
              {busy ? t('data.deleting') : t('data.deleteRun')}
            </button>
          </div>
        </Modal>
      )}
    </section>
  );
}
