// Texts of habit values: the schedule line and the short weekday names.

import type { HabitSchedule } from '@core/habits';
import type { TranslateFn, Translator } from '../../i18n';

export const ISO_WEEKDAYS = [1, 2, 3, 4, 5, 6, 7] as const;

export const weekdayLabel = (t: TranslateFn, day: number) =>
  t(`habits.wd.d${day as (typeof ISO_WEEKDAYS)[number]}`);

/** "Каждый день", "{n} раза в неделю", or the chosen weekdays joined by commas. */
export function scheduleText(t: Translator, schedule: HabitSchedule): string {
  if (schedule.type === 'times_per_week') return t.plural('habits.timesLabel', schedule.times);
  if (schedule.type === 'weekdays') return schedule.days.map((d) => weekdayLabel(t, d)).join(', ');
  return t('habits.daily');
}
