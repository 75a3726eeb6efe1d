// Month goals of a month and the monthly review.

import { todayLocal, type Instant } from '../time';
import type { Goal } from './model';

const MONTH = /^\d{4}-(0[1-9]|1[0-2])$/;

export function isMonthKey(value: unknown): value is string {
  return typeof value === 'string' && MONTH.test(value);
}

/** "YYYY-MM" of the month before. */
export function previousMonth(month: string): string {
  const y = Number(month.slice(0, 4));
  const m = Number(month.slice(5, 7));
  return m === 1 ? `${String(y - 1).padStart(4, '0')}-12` : `${month.slice(0, 4)}-${pad(m - 1)}`;
}

function pad(n: number): string {
  return String(n).padStart(2, '0');
}

/** "YYYY-MM-DD" of the last day of a month. */
export function lastDayOfMonth(month: string): string {
  const y = Number(month.slice(0, 4));
  const m = Number(month.slice(5, 7));
  const days = new Date(Date.UTC(y, m, 0)).getUTCDate();
  return `${month}-${pad(days)}`;
}

/**
 * Month goals of `month`: level `month`, due in that month, or without a due date created in
 * that month in local time. Any status; callers narrow further.
 */
export function monthGoals<T extends Pick<Goal, 'level' | 'due_date' | 'created_at'>>(
  goals: readonly T[],
  month: string,
  timeZone: string,
): T[] {
  return goals.filter((g) => {
    if (g.level !== 'month') return false;
    if (g.due_date) return g.due_date.slice(0, 7) === month;
    return todayLocal(g.created_at, timeZone).slice(0, 7) === month;
  });
}

export type ReviewDecision =
  /** Nothing stored yet: store the current month, show nothing. */
  | { kind: 'initialize'; month: string }
  /** Offer the review of `previous` (the month before the current one). */
  | { kind: 'open'; month: string; previous: string }
  | { kind: 'none' };

/**
 * What the monthly review does at `now`, given the stored `goals.last_review_month` and the
 * review day. A stored value that is not a month (damaged or hand-edited) counts as empty.
 */
export function reviewDecision(
  storedMonth: string | null | undefined,
  now: Instant,
  timeZone: string,
  reviewDay: number,
): ReviewDecision {
  const today = todayLocal(now, timeZone);
  const month = today.slice(0, 7);
  if (!isMonthKey(storedMonth)) return { kind: 'initialize', month };
  if (month > storedMonth && Number(today.slice(8, 10)) >= reviewDay) {
    return { kind: 'open', month, previous: previousMonth(month) };
  }
  return { kind: 'none' };
}

export type ReviewChoice = 'done' | 'carry' | 'drop';

/** The write a review choice makes on one goal. */
export type ReviewChange =
  | { id: string; kind: 'status'; status: 'done' }
  | { id: string; kind: 'status'; status: 'dropped'; reason: string }
  | { id: string; kind: 'due'; due_date: string };

/** The changes of step one, goal by goal in the given order; goals without a choice stay. */
export function reviewChanges(
  goalIds: readonly string[],
  choices: Readonly<Record<string, ReviewChoice | undefined>>,
  month: string,
  dropReason: string,
): ReviewChange[] {
  const out: ReviewChange[] = [];
  for (const id of goalIds) {
    const choice = choices[id];
    if (choice === 'done') out.push({ id, kind: 'status', status: 'done' });
    else if (choice === 'drop')
      out.push({ id, kind: 'status', status: 'dropped', reason: dropReason });
    else if (choice === 'carry') out.push({ id, kind: 'due', due_date: lastDayOfMonth(month) });
  }
  return out;
}

/** Titles of step two that become goals: non-empty trimmed ones among the first `limit` fields. */
export function reviewNewTitles(fields: readonly string[], limit: number): string[] {
  return fields
    .slice(0, limit)
    .map((t) => t.trim())
    .filter((t) => t !== '');
}
