// "Прежде чем начать": shown until the user has read it; only its two buttons leave it.

import { Modal } from '../../components/Modal';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { useSetSetting } from '../../instances';

export function WarningDialog({ onHelp }: { onHelp: () => void }) {
  const t = useT();
  const setSetting = useSetSetting();
  return (
    <Modal title={t('support.warningTitle')} testId="support-warning" className="sup-warning">
      <p>{t('support.warningText')}</p>
      <div className="sup-actions">
        <button type="button" className="danger" onClick={onHelp}>
          {t('support.helpNow')}
        </button>
        <button
          type="button"
          className="primary"
          disabled={setSetting.isPending}
          onClick={() =>
            setSetting.mutate(
              { key: 'support.warning_ack', value: true },
              { onError: (e) => showError(errorText(e)) },
            )
          }
        >
          {t('support.warningOk')}
        </button>
      </div>
    </Modal>
  );
}
