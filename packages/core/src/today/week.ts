// The figures of a Monday-to-Sunday week in the user's zone: time on goals from ticked
// occurrences, tasks done, habits kept, the weight change and the mood.

import { addDays, localDateTime, localDayBounds } from '../calendar/dates';
import { mergedMinutes, type Interval } from '../calendar/goal-time';
import { doneKey, type Occurrence } from '../calendar/model';
import { isScheduled, type HabitSchedule } from '../habits/model';
import { roundTo } from '../round';

/** The week's span as instants: from the start of Monday to the end of Sunday in the zone. */
export function weekBounds(monday: string, zone: string): [number, number] {
  return [localDayBounds(monday, zone)[0], localDayBounds(addDays(monday, 6), zone)[1]];
}

export interface GoalMinutes {
  goal_id: string;
  minutes: number;
}

/**
 * Minutes per goal of the occurrences ticked done within [from, to), each for its own goal only,
 * keeping the goals in `known`; most minutes first.
 */
export function doneGoalMinutes(
  occurrences: readonly Occurrence[],
  done: ReadonlySet<string>,
  from: number,
  to: number,
  known: ReadonlySet<string>,
): GoalMinutes[] {
  const byGoal = new Map<string, Interval[]>();
  for (const o of occurrences) {
    const goal = o.event.goal_id;
    if (!goal || o.allDay || !known.has(goal) || !done.has(doneKey(o.event.id, o.key))) continue;
    const s = Math.max(Date.parse(o.start), from);
    const e = Math.min(Date.parse(o.end), to);
    if (e <= s) continue;
    const list = byGoal.get(goal) ?? [];
    list.push([s, e]);
    byGoal.set(goal, list);
  }
  return [...byGoal]
    .map(([goal_id, spans]) => ({ goal_id, minutes: mergedMinutes(spans) }))
    .filter((r) => r.minutes > 0)
    .sort((a, b) => b.minutes - a.minutes || (a.goal_id < b.goal_id ? -1 : 1));
}

/** Completion instants whose date in the zone lies from Monday to Sunday. */
export function countDoneInWeek(
  doneAts: readonly (string | null)[],
  monday: string,
  zone: string,
): number {
  const sunday = addDays(monday, 6);
  let n = 0;
  for (const at of doneAts) {
    if (!at) continue;
    const date = localDateTime(Date.parse(at), zone).date;
    if (date >= monday && date <= sunday) n += 1;
  }
  return n;
}

/** Per cent of the expected ticks of the week that were made; null when none was expected. */
export function weekHabitsPercent(
  habits: readonly { schedule: HabitSchedule; ticks: ReadonlySet<string> }[],
  monday: string,
): number | null {
  let expected = 0;
  let done = 0;
  for (const h of habits) {
    for (let i = 0; i < 7; i++) {
      const day = addDays(monday, i);
      if (!isScheduled(h.schedule, day)) continue;
      expected += 1;
      if (h.ticks.has(day)) done += 1;
    }
  }
  return expected === 0 ? null : Math.round((done / expected) * 100);
}

export type WeightFigure = { kind: 'change'; kg: number } | { kind: 'last'; kg: number } | null;

/** The latest weight by Sunday against the latest before Monday. */
export function weekWeight(bySunday: number | null, beforeMonday: number | null): WeightFigure {
  if (bySunday === null) return null;
  if (beforeMonday === null) return { kind: 'last', kg: bySunday };
  // The difference of two decimals carries binary noise (81.05 − 80.5 = 0.5499…): settle it first.
  return { kind: 'change', kg: roundTo(roundTo(bySunday - beforeMonday, 6), 1) };
}

/** The mean of daily moods, to one decimal; null without any. */
export function meanMood(moods: readonly number[]): number | null {
  if (moods.length === 0) return null;
  return roundTo(moods.reduce((a, b) => a + b, 0) / moods.length, 1);
}
