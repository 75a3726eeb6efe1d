// Day tags derived from other sections, for the second list of mood links. Each section offers
// one small provider, rows → Map<date, tags>; sections built later add theirs to the list.
// Tags are keys, not words: "kind" or "kind:ref"; the screen turns them into labels.

import { todayLocal } from '../time';
import { moodLinksOf, type DiaryDay, type MoodDay, type MoodLink } from './mood-links';

export type DayTags = Map<string, string[]>;
export type DerivedTagKind = 'habit' | 'workout' | 'spending_high' | 'task_done' | 'goal_event';

export function derivedTag(kind: DerivedTagKind, ref?: string): string {
  return ref === undefined ? kind : `${kind}:${ref}`;
}

/** The kind and the reference (a habit id) of a derived tag key. */
export function readDerivedTag(tag: string): { kind: DerivedTagKind; ref: string | null } {
  const at = tag.indexOf(':');
  return at < 0
    ? { kind: tag as DerivedTagKind, ref: null }
    : { kind: tag.slice(0, at) as DerivedTagKind, ref: tag.slice(at + 1) };
}

function add(map: DayTags, date: string, tag: string): void {
  const tags = map.get(date);
  if (!tags) map.set(date, [tag]);
  else if (!tags.includes(tag)) tags.push(tag);
}

/** Each habit ticked on a day: "habit:<id>". */
export function habitDayTags(
  checks: readonly { habit_id: string; date: string; done: boolean | number }[],
): DayTags {
  const map: DayTags = new Map();
  for (const c of checks)
    if (c.done === true || c.done === 1) add(map, c.date, derivedTag('habit', c.habit_id));
  return map;
}

/** A day with a non-deleted activity record: "workout". */
export function workoutDayTags(activities: readonly { date: string }[]): DayTags {
  const map: DayTags = new Map();
  for (const a of activities) add(map, a.date, derivedTag('workout'));
  return map;
}

/** The middle of the sorted values; the mean of the two middle ones for an even count. */
export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const s = [...values].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? (s[mid] as number) : ((s[mid - 1] as number) + (s[mid] as number)) / 2;
}

/**
 * "spending_high" on days whose expenses (in one currency, converted by the caller) are above the
 * median of the daily totals of the days with spending in the window.
 */
export function spendingDayTags(expenses: readonly { date: string; amount: number }[]): DayTags {
  const totals = new Map<string, number>();
  for (const e of expenses) totals.set(e.date, (totals.get(e.date) ?? 0) + e.amount);
  const mid = median([...totals.values()]);
  const map: DayTags = new Map();
  if (mid === null) return map;
  for (const [date, total] of totals) if (total > mid) add(map, date, derivedTag('spending_high'));
  return map;
}

/** A day on which at least one task was completed (local day of `done_at`): "task_done". */
export function taskDayTags(tasks: readonly { done_at: string | null }[], zone: string): DayTags {
  const map: DayTags = new Map();
  for (const t of tasks)
    if (t.done_at) add(map, todayLocal(t.done_at, zone), derivedTag('task_done'));
  return map;
}

/** A day with an event (occurrence) linked to a goal: "goal_event". */
export function goalEventDayTags(
  occurrences: readonly {
    goal_id: string | null;
    start: string;
    allDay: boolean;
    startDate?: string;
  }[],
  zone: string,
): DayTags {
  const map: DayTags = new Map();
  for (const o of occurrences) {
    if (!o.goal_id) continue;
    const date = o.allDay && o.startDate ? o.startDate : todayLocal(o.start, zone);
    add(map, date, derivedTag('goal_event'));
  }
  return map;
}

/** Several providers' tags merged per day, in the order given. */
export function mergeDayTags(maps: readonly DayTags[]): DayTags {
  const out: DayTags = new Map();
  for (const m of maps) for (const [date, tags] of m) for (const t of tags) add(out, date, t);
  return out;
}

/**
 * The vault-wide links: the same rule over the diary's days with a mood, but with the derived
 * tags only (the diary's own tags stay in the diary's list).
 */
export function derivedMoodLinks(days: readonly DiaryDay[], derived: DayTags): MoodLink[] {
  const kept: MoodDay[] = [];
  for (const d of days) {
    if (d.mood === null) continue;
    kept.push({ date: d.date, mood: d.mood, tags: derived.get(d.date) ?? [] });
  }
  return moodLinksOf(kept);
}
