// The area filter: "Все сферы", each area among the listed tasks, "Без сферы".

import type { AreaFilter } from '@core/tasks';
import { useT } from '../../i18n';
import { areaLabel } from './labels';

export function AreaChips({
  chips,
  value,
  onChange,
}: {
  chips: readonly AreaFilter[];
  value: AreaFilter;
  onChange: (filter: AreaFilter) => void;
}) {
  const t = useT();
  const label = (chip: AreaFilter) =>
    chip === 'all' ? t('tasks.allAreas') : chip === 'none' ? t('tasks.noArea') : areaLabel(t, chip);
  return (
    <div className="task-chips" role="group" aria-label={t('tasks.filter')}>
      {chips.map((chip) => (
        <button
          key={chip}
          type="button"
          className={`task-chip task-chip-${chip}`}
          aria-pressed={chip === value}
          onClick={() => onChange(chip)}
        >
          {label(chip)}
        </button>
      ))}
    </div>
  );
}
