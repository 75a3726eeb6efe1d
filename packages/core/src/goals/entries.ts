// What the type panel accepts: a dated value of a `target` or `average` goal, a milestone title.

import { isDateKey } from '../tasks/days';
import { parseGoalNumber } from './input';
import { goalPeriod, type DatePeriod } from './linked';
import type { Goal } from './model';

/**
 * The dates a value may carry: the goal's period (creation day to due date, or to today), taken
 * the right way round when the due date lies before the creation day.
 */
export function valueSpan(
  goal: Pick<Goal, 'created_at' | 'due_date'>,
  today: string,
  timeZone: string,
): DatePeriod {
  const p = goalPeriod(goal, today, timeZone);
  return p.from <= p.to ? p : { from: p.to, to: p.from };
}

export type GoalValueCode = 'bad_number' | 'bad_date' | 'out_of_span';

export type GoalValueCheck =
  | { ok: true; date: string; value: number; note: string | null }
  | { ok: false; code: GoalValueCode };

/** Checks a value row before anything is written; the note is trimmed, blank is none. */
export function checkGoalValue(
  input: { date: string; value: string | number; note?: string | null },
  span: DatePeriod,
): GoalValueCheck {
  const value = parseGoalNumber(input.value);
  if (value === null) return { ok: false, code: 'bad_number' };
  if (!isDateKey(input.date)) return { ok: false, code: 'bad_date' };
  if (input.date < span.from || input.date > span.to) return { ok: false, code: 'out_of_span' };
  const note = input.note?.trim() || null;
  return { ok: true, date: input.date, value, note };
}

/** The date the value row starts with: today, kept inside the span. */
export function defaultValueDate(span: DatePeriod, today: string): string {
  return today < span.from ? span.from : today > span.to ? span.to : today;
}

/** A milestone title as stored: trimmed; null when nothing is left. */
export function milestoneTitle(text: string | null | undefined): string | null {
  const t = (text ?? '').trim();
  return t ? t : null;
}
