// Linked metrics: the stored source text, the period a goal reads, and which goals the refresh
// rewrites. The values themselves come from the readers of health, finance and business.

import { roundTo } from '../round';
import { todayLocal } from '../time';
import type { Goal } from './model';

export const PLAIN_METRIC_KINDS = [
  'weight',
  'run_km',
  'walk_km',
  'swim_m',
  'income_total',
] as const;
export const RECORD_METRIC_KINDS = [
  'expense_category',
  'business_revenue',
  'business_profit',
] as const;

export type PlainMetricKind = (typeof PLAIN_METRIC_KINDS)[number];
export type RecordMetricKind = (typeof RECORD_METRIC_KINDS)[number];

export type LinkedMetric = { kind: PlainMetricKind } | { kind: RecordMetricKind; id: string };

const isOneOf = <T extends string>(list: readonly T[], value: string): value is T =>
  (list as readonly string[]).includes(value);

/**
 * The stored text as a metric: a plain kind alone, or a record kind, a colon and an id. Anything
 * else (a plain kind with an id, a record kind without one, an unknown kind) is null.
 */
export function parseLinkedMetric(text: string | null | undefined): LinkedMetric | null {
  if (!text) return null;
  const colon = text.indexOf(':');
  const kind = colon < 0 ? text : text.slice(0, colon);
  const id = colon < 0 ? null : text.slice(colon + 1);
  if (isOneOf(PLAIN_METRIC_KINDS, kind)) return id === null ? { kind } : null;
  if (isOneOf(RECORD_METRIC_KINDS, kind)) return id ? { kind, id } : null;
  return null;
}

export interface DatePeriod {
  from: string;
  to: string;
}

/**
 * The dates a goal reads: the local date of its creation to its due date, or to today without
 * one; both ends included.
 */
export function goalPeriod(
  goal: Pick<Goal, 'created_at' | 'due_date'>,
  today: string,
  timeZone: string,
): DatePeriod {
  return { from: todayLocal(goal.created_at, timeZone), to: goal.due_date ?? today };
}

/** The same period as whole months, for the business metrics. */
export function monthPeriod(period: DatePeriod): DatePeriod {
  return { from: period.from.slice(0, 7), to: period.to.slice(0, 7) };
}

/** The goals whose `current_value` the refresh recomputes: linked and active. */
export function refreshedGoals<T extends Pick<Goal, 'progress_mode' | 'status'>>(
  goals: readonly T[],
): T[] {
  return goals.filter((g) => g.progress_mode === 'linked' && g.status === 'active');
}

export interface CurrentValueChange {
  id: string;
  current_value: number | null;
}

/**
 * What the refresh writes: each computed value rounded to two decimals (no value is NULL),
 * where it differs from the stored one. Goals missing from `values` keep theirs.
 */
export function currentValueChanges(
  goals: readonly Pick<Goal, 'id' | 'current_value'>[],
  values: ReadonlyMap<string, number | null>,
): CurrentValueChange[] {
  const out: CurrentValueChange[] = [];
  for (const g of goals) {
    if (!values.has(g.id)) continue;
    const raw = values.get(g.id) ?? null;
    const next = raw === null || !Number.isFinite(raw) ? null : roundTo(raw, 2);
    if (next !== g.current_value) out.push({ id: g.id, current_value: next });
  }
  return out;
}
