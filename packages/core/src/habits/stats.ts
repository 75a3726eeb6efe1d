// Streak, freeze, come-back hint, 30-day rate and this week's count of one habit.

import { addDays, daysBetween, weekStart } from '../tasks/days';
import { DayCursor } from './cursor';
import {
  habitStart,
  isScheduled,
  isScheduledOn,
  readSchedule,
  type Habit,
  type HabitSchedule,
} from './model';

export interface HabitStats {
  /** Days, or weeks for a weekly-count habit. */
  streak: number;
  /** A miss of the current week was forgiven. */
  frozenThisWeek: boolean;
  /** Today is due and unticked right after a miss, with a streak to save. */
  comeBack: boolean;
  /** Share of the expected ticks of the last 30 days, 0–1. */
  rate30: number;
  /** Ticks in the current Monday-to-Sunday week. */
  weekDone: number;
}

/** How far back a daily streak is followed. */
export const STREAK_MAX_DAYS = 3660;

function countTicks(ticks: ReadonlySet<string>, from: string, to: string): number {
  let n = 0;
  for (const d of ticks) if (d >= from && d <= to) n += 1;
  return n;
}

function weeklyStats(
  times: number,
  ticks: ReadonlySet<string>,
  today: string,
  start: string,
  weekDone: number,
): HabitStats {
  const windowStart = addDays(today, -29);
  const ticks30 = countTicks(ticks, windowStart > start ? windowStart : start, today);
  const days = Math.min(30, Math.max(1, daysBetween(start, today) + 1));
  const expected = Math.max(1, Math.round((times * days) / 7));
  const rate30 = Math.min(1, ticks30 / expected);

  let streak = weekDone >= times ? 1 : 0;
  const firstMonday = weekStart(start);
  for (let monday = addDays(weekStart(today), -7); monday >= firstMonday;) {
    if (countTicks(ticks, monday, addDays(monday, 6)) < times) break;
    streak += 1;
    monday = addDays(monday, -7);
  }
  return { streak, frozenThisWeek: false, comeBack: false, rate30, weekDone };
}

function dailyStats(
  schedule: HabitSchedule,
  ticks: ReadonlySet<string>,
  today: string,
  start: string,
  weekDone: number,
): HabitStats {
  const thisWeek = weekStart(today);

  let expected = 0;
  let done = 0;
  const day = new DayCursor(today);
  for (let i = 0; i < 30; i += 1, day.step(-1)) {
    const d = day.date;
    if (d < start) break;
    if (!isScheduledOn(schedule, day.weekday)) continue;
    const ticked = ticks.has(d);
    if (d === today && !ticked) continue;
    expected += 1;
    if (ticked) done += 1;
  }
  const rate30 = expected === 0 ? 0 : Math.min(1, done / expected);

  let streak = 0;
  let frozenThisWeek = false;
  const forgiven = new Set<string>();
  const walk = new DayCursor(today);
  for (let i = 0; i < STREAK_MAX_DAYS; i += 1, walk.step(-1)) {
    const d = walk.date;
    if (d < start) break;
    if (!isScheduledOn(schedule, walk.weekday)) continue;
    if (ticks.has(d)) {
      streak += 1;
      continue;
    }
    if (d === today) continue;
    const week = addDays(d, 1 - walk.weekday);
    if (forgiven.has(week)) break;
    forgiven.add(week);
    if (week === thisWeek) frozenThisWeek = true;
  }

  let comeBack = false;
  if (streak > 0 && isScheduled(schedule, today) && !ticks.has(today)) {
    for (let i = 1; i < STREAK_MAX_DAYS; i += 1) {
      const d = addDays(today, -i);
      if (d < start) break;
      if (!isScheduled(schedule, d)) continue;
      comeBack = !ticks.has(d);
      break;
    }
  }
  return { streak, frozenThisWeek, comeBack, rate30, weekDone };
}

/**
 * Statistics of a habit on the local date `today`, from its set of ticked dates. Nothing
 * before the habit's first day counts, and an unticked today is not a miss yet.
 */
export function habitStats(
  habit: Pick<Habit, 'schedule_type' | 'schedule_json' | 'created_at'>,
  ticks: ReadonlySet<string>,
  today: string,
): HabitStats {
  const schedule = readSchedule(habit.schedule_type, habit.schedule_json);
  const start = habitStart(habit.created_at);
  const monday = weekStart(today);
  const weekDone = countTicks(ticks, monday, addDays(monday, 6));
  return schedule.type === 'times_per_week'
    ? weeklyStats(schedule.times, ticks, today, start, weekDone)
    : dailyStats(schedule, ticks, today, start, weekDone);
}
