// Time for goals: merged minutes of timed occurrences per day, per goal and period, and the
// day's overload against the hours norm.

import { addDays, localDayBounds, mondayOf } from './dates';
import { doneKey, type Occurrence } from './model';

export type Interval = readonly [start: number, end: number];

/** Minutes covered by the intervals, overlaps counted once, rounded to whole minutes. */
export function mergedMinutes(intervals: readonly Interval[]): number {
  const sorted = intervals.filter(([s, e]) => e > s).sort((a, b) => a[0] - b[0]);
  let total = 0;
  let curStart = 0;
  let curEnd = -Infinity;
  for (const [s, e] of sorted) {
    if (s > curEnd) {
      if (curEnd > curStart) total += curEnd - curStart;
      curStart = s;
      curEnd = e;
    } else if (e > curEnd) {
      curEnd = e;
    }
  }
  if (curEnd > curStart) total += curEnd - curStart;
  return Math.round(total / 60_000);
}

function clip(o: Occurrence, from: number, to: number): Interval | null {
  if (o.allDay) return null;
  const s = Math.max(Date.parse(o.start), from);
  const e = Math.min(Date.parse(o.end), to);
  return e > s ? [s, e] : null;
}

export interface TimeFigures {
  planned_min: number;
  goal_min: number;
  direct_min: number;
  /** goal_min ÷ planned_min, 0 when nothing is planned. */
  share: number;
}

export interface DayStats extends TimeFigures {
  /** The same figures over the occurrences ticked done. */
  done: TimeFigures;
}

function figures(items: readonly { weight: number; interval: Interval }[]): TimeFigures {
  const planned = mergedMinutes(items.map((i) => i.interval));
  const goal = mergedMinutes(items.filter((i) => i.weight >= 1).map((i) => i.interval));
  const direct = mergedMinutes(items.filter((i) => i.weight === 2).map((i) => i.interval));
  return {
    planned_min: planned,
    goal_min: goal,
    direct_min: direct,
    share: planned > 0 ? goal / planned : 0,
  };
}

/**
 * The figures over [from, to) of the timed occurrences overlapping it, clipped to it; `done`
 * holds `doneKey` entries.
 */
export function periodStats(
  occurrences: readonly Occurrence[],
  from: number,
  to: number,
  done: ReadonlySet<string> = new Set(),
): DayStats {
  const items: { weight: number; interval: Interval; done: boolean }[] = [];
  for (const o of occurrences) {
    const interval = clip(o, from, to);
    if (!interval) continue;
    const weight = o.event.goal_weight;
    items.push({ weight, interval, done: done.has(doneKey(o.event.id, o.key)) });
  }
  return { ...figures(items), done: figures(items.filter((i) => i.done)) };
}

/** The figures of a local day (midnight to midnight in the zone). */
export function dayStats(
  occurrences: readonly Occurrence[],
  date: string,
  zone: string,
  done: ReadonlySet<string> = new Set(),
): DayStats {
  return periodStats(occurrences, ...localDayBounds(date, zone), done);
}

export interface GoalParent {
  id: string;
  parent_id: string | null;
}

/**
 * Minutes per goal over [from, to): each timed occurrence linked with weight 1 or 2 counts for
 * its goal and, with `goals` given, every ancestor (the chain stops where a goal repeats).
 */
export function minutesPerGoal(
  occurrences: readonly Occurrence[],
  from: number,
  to: number,
  goals: readonly GoalParent[] = [],
): Map<string, number> {
  const parentOf = new Map(goals.map((g) => [g.id, g.parent_id]));
  const intervals = new Map<string, Interval[]>();
  for (const o of occurrences) {
    const goal = o.event.goal_id;
    if (!goal || (o.event.goal_weight !== 1 && o.event.goal_weight !== 2)) continue;
    const interval = clip(o, from, to);
    if (!interval) continue;
    const seen = new Set<string>();
    for (let g: string | null | undefined = goal; g && !seen.has(g); g = parentOf.get(g)) {
      seen.add(g);
      const list = intervals.get(g) ?? [];
      list.push(interval);
      intervals.set(g, list);
    }
  }
  const result = new Map<string, number>();
  for (const [g, list] of intervals) result.set(g, mergedMinutes(list));
  return result;
}

/** Minutes planned beyond the norm of `hours` a day; 0 without a positive norm. */
export function overloadMinutes(plannedMin: number, hours: number): number {
  if (!(hours > 0)) return 0;
  return Math.max(0, Math.round(plannedMin - hours * 60));
}

/**
 * The goal panel's periods for a local date: the week from Monday to Sunday, and the 31 days
 * from the first of the month. Instants in ms, end exclusive.
 */
export function goalPanelPeriods(
  today: string,
  zone: string,
): { week: [number, number]; month: [number, number] } {
  const monday = mondayOf(today);
  const first = `${today.slice(0, 7)}-01`;
  return {
    week: [localDayBounds(monday, zone)[0], localDayBounds(addDays(monday, 7), zone)[0]],
    month: [localDayBounds(first, zone)[0], localDayBounds(addDays(first, 31), zone)[0]],
  };
}
