// "Виды нагрузок" opened from the workouts card.

import { useT } from '../../i18n';
import { Modal } from '../../components/Modal';
import { KindsList } from './KindsList';

export function KindsDialog({ onClose }: { onClose: () => void }) {
  const t = useT();
  return (
    <Modal title={t('health.activity.kinds.title')} onClose={onClose} closeButton>
      <KindsList />
    </Modal>
  );
}
