// The year grid of one habit: 53 weeks as columns, Monday at the top; each cell's tooltip is
// its date. One picture for assistive technology, named by the habit.

import { memo } from 'react';
import { habitGrid, type HabitSchedule } from '@core/habits';
import { useI18n } from '../../i18n';

// One formatter per locale: a grid has 371 tooltips and the page up to dozens of grids.
const formatters = new Map<string, Intl.DateTimeFormat>();
function cellDate(localeTag: string, date: string): string {
  let f = formatters.get(localeTag);
  if (!f) {
    f = new Intl.DateTimeFormat(localeTag, {
      day: 'numeric',
      month: 'short',
      year: 'numeric',
      timeZone: 'UTC',
    });
    formatters.set(localeTag, f);
  }
  return f.format(new Date(`${date}T12:00:00Z`));
}

export const HabitGrid = memo(function HabitGrid({
  title,
  schedule,
  ticks,
  today,
}: {
  title: string;
  schedule: HabitSchedule;
  ticks: ReadonlySet<string>;
  today: string;
}) {
  const { t, localeTag } = useI18n();
  const columns = habitGrid(schedule, ticks, today);
  return (
    <div className="habit-grid" role="img" aria-label={t('habits.grid', { title })}>
      {columns.map((column) => (
        <div key={column[0]!.date} className="habit-grid-week">
          {column.map((cell) => (
            <span
              key={cell.date}
              className={`habit-cell habit-cell-${cell.state}`}
              data-date={cell.date}
              title={cellDate(localeTag, cell.date)}
            />
          ))}
        </div>
      ))}
    </div>
  );
});
