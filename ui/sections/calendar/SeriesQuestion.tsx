// "Повторяющееся событие": which occurrences a save, a move or a delete applies to.

import type { SeriesMode } from '@core/calendar';
import { Modal } from '../../components/Modal';
import { useT } from '../../i18n';

const MODES: readonly SeriesMode[] = ['this', 'following', 'all'];

export function SeriesQuestion({
  action,
  busy,
  onChoose,
  onCancel,
}: {
  action: 'save' | 'delete';
  busy: boolean;
  onChoose: (mode: SeriesMode) => void;
  onCancel: () => void;
}) {
  const t = useT();
  return (
    <Modal
      title={t('calendar.series.title')}
      description={
        action === 'delete' ? t('calendar.series.deleteText') : t('calendar.series.text')
      }
      onClose={busy ? undefined : onCancel}
      className="cal-series-dialog"
      testId="cal-series"
    >
      <div className="cal-series-choices">
        {MODES.map((mode, i) => (
          <button
            key={mode}
            type="button"
            className={i === 0 ? 'primary' : undefined}
            disabled={busy}
            autoFocus={i === 0}
            onClick={() => onChoose(mode)}
          >
            {t(`calendar.series.${mode}`)}
          </button>
        ))}
        <button type="button" disabled={busy} onClick={onCancel}>
          {t('common.cancel')}
        </button>
      </div>
    </Modal>
  );
}
