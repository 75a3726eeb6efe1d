// What a habit card shows, and the editor's rules.

import { isTimeOfDay } from '../tasks/model';
import {
  DEFAULT_TIMES_PER_WEEK,
  isIsoWeekday,
  NEW_HABIT_WEEKDAYS,
  readSchedule,
  scheduleJson,
  type Habit,
  type HabitFields,
  type HabitSchedule,
  type HabitScheduleType,
} from './model';
import type { HabitStats } from './stats';

export interface HabitBadges {
  tickedToday: boolean;
  /** The come-back hint. */
  comeBack: boolean;
  /** The flame, or null when streaks are off. */
  streak: { value: number; unit: 'days' | 'weeks'; lit: boolean } | null;
  /** The snowflake of a freeze used this week. */
  frozen: boolean;
  /** "this week: done of n" of a weekly-count habit, else null. */
  week: { done: number; of: number } | null;
  /** `rate30` in whole per cent. */
  ratePercent: number;
}

/** The parts of a habit card that depend on its numbers; streaks off hide flame, freeze, hint. */
export function habitBadges(
  habit: Pick<Habit, 'schedule_type' | 'schedule_json' | 'streaks_enabled'>,
  stats: HabitStats,
  ticks: ReadonlySet<string>,
  today: string,
): HabitBadges {
  const schedule = readSchedule(habit.schedule_type, habit.schedule_json);
  const weekly = schedule.type === 'times_per_week';
  const tickedToday = ticks.has(today);
  const on = habit.streaks_enabled;
  return {
    tickedToday,
    comeBack: on && stats.comeBack && !tickedToday,
    streak: on
      ? { value: stats.streak, unit: weekly ? 'weeks' : 'days', lit: stats.streak !== 0 }
      : null,
    frozen: on && stats.frozenThisWeek,
    week: weekly ? { done: stats.weekDone, of: schedule.times } : null,
    ratePercent: Math.round(stats.rate30 * 100),
  };
}

/** The editor's fields as the user sets them. */
export interface HabitForm {
  title: string;
  min_version: string;
  schedule_type: HabitScheduleType;
  /** Chosen ISO weekdays (used for `weekdays`). */
  weekdays: number[];
  /** Times a week (used for `times_per_week`). */
  times: number;
  goal_id: string | null;
  /** "HH:MM" or empty. */
  remind_at: string;
  streaks_enabled: boolean;
}

/** The editor of a habit, or of a new one (every day, Monday to Friday, three a week). */
export function habitForm(habit?: Habit | null): HabitForm {
  if (!habit) {
    return {
      title: '',
      min_version: '',
      schedule_type: 'daily',
      weekdays: [...NEW_HABIT_WEEKDAYS],
      times: DEFAULT_TIMES_PER_WEEK,
      goal_id: null,
      remind_at: '',
      streaks_enabled: true,
    };
  }
  const schedule = readSchedule(habit.schedule_type, habit.schedule_json);
  return {
    title: habit.title,
    min_version: habit.min_version ?? '',
    schedule_type: schedule.type,
    weekdays: schedule.type === 'weekdays' ? [...schedule.days] : [...NEW_HABIT_WEEKDAYS],
    times: schedule.type === 'times_per_week' ? schedule.times : DEFAULT_TIMES_PER_WEEK,
    goal_id: habit.goal_id,
    remind_at: habit.remind_at ?? '',
    streaks_enabled: habit.streaks_enabled,
  };
}

/** The weekly count the editor holds within 1–7. */
export function clampTimes(times: number): number {
  if (!Number.isFinite(times)) return DEFAULT_TIMES_PER_WEEK;
  return Math.min(7, Math.max(1, Math.round(times)));
}

export type HabitFormCheck =
  | { ok: true; fields: Omit<HabitFields, 'archived' | 'sort'> }
  | { ok: false; reason: 'title' | 'weekdays' };

/** Whether the editor may save and what it writes; the archive flag and order stay as they are. */
export function habitFromForm(form: HabitForm): HabitFormCheck {
  const title = form.title.trim();
  if (!title) return { ok: false, reason: 'title' };
  let schedule: HabitSchedule;
  if (form.schedule_type === 'weekdays') {
    if (!form.weekdays.some(isIsoWeekday)) return { ok: false, reason: 'weekdays' };
    schedule = { type: 'weekdays', days: form.weekdays };
  } else if (form.schedule_type === 'times_per_week') {
    schedule = { type: 'times_per_week', times: clampTimes(form.times) };
  } else schedule = { type: 'daily' };
  const minVersion = form.min_version.trim();
  const remind = form.remind_at.trim();
  return {
    ok: true,
    fields: {
      title,
      min_version: minVersion || null,
      schedule_type: schedule.type,
      schedule_json: scheduleJson(schedule),
      goal_id: form.goal_id || null,
      remind_at: isTimeOfDay(remind) ? remind : null,
      streaks_enabled: form.streaks_enabled,
    },
  };
}
