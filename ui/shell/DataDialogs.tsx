// The export and import dialogs: they collect a password and a path and call the host.

import { useState } from 'react';
import { passwordCheck } from '@core/password';
import { errorText } from '../data/errors';
import { hostServices, type FileFilter } from '../data/host-services';
import { EXPORT_EXTENSION, exportDate, exportFileName, passwordProblem } from './data-transfer';
import { Modal } from '../components/Modal';
import { PasswordField } from '../components/PasswordField';
import { useI18n } from '../i18n';
import { showError, showToast, showToastAfterReload } from '../components/toasts';
import { deviceSync } from '../instances';

/** "Папка: /home/…/Документы" under "Файл сохранён". */
function savedIn(t: ReturnType<typeof useI18n>['t'], path: string): string {
  const cut = path.lastIndexOf('/');
  return t('data.savedIn', { folder: cut > 0 ? path.slice(0, cut) : '/' });
}

function exportFilter(name: string): FileFilter[] {
  return [{ name, extensions: [EXPORT_EXTENSION] }];
}

export function ExportEncryptedDialog({
  googleSub,
  onClose,
}: {
  googleSub: string;
  onClose: () => void;
}) {
  const { t } = useI18n();
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const problem = passwordProblem(password, repeat);
  // Nothing is said before typing starts, nor about the repetition before it is typed.
  const tooShort = passwordCheck(password) === 'too_short';
  const shown = password && (tooShort || repeat) ? problem : null;

  const run = async () => {
    setError(null);
    const path = await hostServices
      .dialogSave({
        filters: exportFilter(t('data.fileFilter')),
        defaultName: exportFileName('ombrel', Date.now()),
      })
      .catch((e: unknown) => {
        setError(errorText(e));
        return null;
      });
    if (!path) return;
    setBusy(true);
    try {
      await hostServices.exportEncrypted(googleSub, path, password);
      showToast(t('data.exported'), { detail: savedIn(t, path) });
      onClose();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      title={t('data.exportEncrypted')}
      onClose={busy ? undefined : onClose}
      testId="export-dialog"
    >
      <PasswordField
        label={t('data.password')}
        name="password"
        autoComplete="new-password"
        value={password}
        onChange={setPassword}
      />
      <PasswordField
        label={t('data.passwordRepeat')}
        name="repeat"
        autoComplete="new-password"
        value={repeat}
        onChange={setRepeat}
      />
      {shown && <p className="error-text">{shown}</p>}
      <p className="muted">{t('data.passwordWarning')}</p>
      {error && <p className="error-text">{error}</p>}
      <div className="actions">
        <button type="button" onClick={onClose} disabled={busy}>
          {t('common.cancel')}
        </button>
        <button
          type="button"
          className="primary"
          data-testid="export-run"
          disabled={problem !== null || busy}
          onClick={() => void run()}
        >
          {busy ? t('data.working') : t('data.choose')}
        </button>
      </div>
    </Modal>
  );
}

export function ExportOpenDialog({ onClose }: { onClose: () => void }) {
  const { t } = useI18n();
  const [busy, setBusy] = useState(false);
  const run = async () => {
    let path: string | null;
    try {
      path = await hostServices.dialogSave({
        filters: [{ name: t('data.zipFilter'), extensions: ['zip'] }],
        defaultName: exportFileName('zip', Date.now()),
      });
    } catch (e) {
      showError(errorText(e));
      return;
    }
    if (!path) return;
    setBusy(true);
    try {
      await hostServices.exportOpen(path);
      showToast(t('data.exported'), { detail: savedIn(t, path) });
      onClose();
    } catch (e) {
      showError(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal title={t('data.openWarningTitle')} onClose={busy ? undefined : onClose}>
      <p>{t('data.openWarning')}</p>
      <div className="actions">
        <button type="button" onClick={onClose} disabled={busy}>
          {t('common.cancel')}
        </button>
        <button type="button" className="primary" disabled={busy} onClick={() => void run()}>
          {t('data.choose')}
        </button>
      </div>
    </Modal>
  );
}

/**
 * "Импорт данных". On success the caller decides what follows: a reload on the account page,
 * straight to the application from the database screen.
 */
export function ImportDialog({
  googleSub,
  onClose,
  onImported,
}: {
  googleSub: string;
  onClose: () => void;
  onImported: () => void;
}) {
  const { t, localeTag } = useI18n();
  const [path, setPath] = useState<string | null>(null);
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [otherAccount, setOtherAccount] = useState<string | null>(null);

  const choose = async () => {
    try {
      const chosen = await hostServices.dialogOpen({ filters: exportFilter(t('data.fileFilter')) });
      if (chosen) setPath(chosen);
    } catch (e) {
      setError(errorText(e));
    }
  };

  const run = async (allowOtherAccount: boolean) => {
    if (!path) return;
    setBusy(true);
    setError(null);
    try {
      const reply = await hostServices.import(googleSub, path, password, allowOtherAccount);
      if (reply.status === 'other_account') {
        setOtherAccount(reply.created_at);
        return;
      }
      // The imported rows go to the other devices too; a failure here must not undo the import.
      await deviceSync.resendAll().catch(() => undefined);
      // The interface reloads on the new data: the notice waits for it.
      showToastAfterReload(t('data.imported'));
      setPath(null);
      setPassword('');
      setOtherAccount(null);
      onImported();
    } catch (e) {
      setOtherAccount(null);
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  if (otherAccount !== null) {
    return (
      <Modal title={t('data.otherAccountTitle')} onClose={busy ? undefined : onClose}>
        <p>{t('data.otherAccount', { date: exportDate(otherAccount, localeTag) })}</p>
        <div className="actions">
          <button type="button" disabled={busy} onClick={() => setOtherAccount(null)}>
            {t('common.cancel')}
          </button>
          <button type="button" className="primary" disabled={busy} onClick={() => void run(true)}>
            {busy ? t('data.importing') : t('data.otherAccountYes')}
          </button>
        </div>
      </Modal>
    );
  }

  return (
    <Modal
      title={t('data.importTitle')}
      onClose={busy ? undefined : onClose}
      testId="import-dialog"
    >
      <p>{t('data.importConfirm')}</p>
      <div className="row">
        <button type="button" data-testid="import-choose" onClick={() => void choose()}>
          {t('data.import')}
        </button>
        <span className="muted" data-testid="import-path">
          {path ?? ''}
        </span>
      </div>
      <PasswordField
        label={t('data.password')}
        name="password"
        autoComplete="current-password"
        value={password}
        onChange={setPassword}
      />
      {error && (
        <p className="error-text" data-testid="import-error">
          {error}
        </p>
      )}
      <div className="actions">
        <button type="button" onClick={onClose} disabled={busy}>
          {t('common.cancel')}
        </button>
        <button
          type="button"
          className="primary"
          data-testid="import-run"
          disabled={!path || !password || busy}
          onClick={() => void run(false)}
        >
          {busy ? t('data.importing') : t('data.importRun')}
        </button>
      </div>
    </Modal>
  );
}
