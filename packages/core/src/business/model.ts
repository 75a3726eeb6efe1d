// The rows of a business: the business itself, its cost categories, monthly records, journal
// entries and experiments.

import type { Currency } from '../format/money';

export const BUSINESS_STATUSES = ['active', 'closed'] as const;
export type BusinessStatus = (typeof BUSINESS_STATUSES)[number];

export const RECORD_KINDS = ['revenue', 'cost'] as const;
export type RecordKind = (typeof RECORD_KINDS)[number];

export const EXPERIMENT_DECISIONS = ['continue', 'pivot', 'close'] as const;
export type ExperimentDecision = (typeof EXPERIMENT_DECISIONS)[number];

/** The currency a new business is offered. */
export const DEFAULT_BUSINESS_CURRENCY: Currency = 'USD';

/** Cost categories every new business gets, in this order; stored in Russian. */
export const DEFAULT_COST_CATEGORIES = [
  'Закупка',
  'Зарплаты',
  'Аренда',
  'Реклама',
  'Налоги',
  'Прочее',
] as const;

/** A row of `businesses`. The currency never changes after creation. */
export interface Business {
  id: string;
  title: string;
  currency: Currency;
  from_startup_id: string | null;
  status: BusinessStatus;
  kill_criteria: string | null;
  kill_date: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** A row of `business_cost_categories`. */
export interface CostCategory {
  id: string;
  business_id: string;
  name: string;
  archived: boolean;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** A row of `business_records`: a monthly sum in minor units of the business currency. */
export interface BusinessRecord {
  id: string;
  business_id: string;
  /** "YYYY-MM". */
  month: string;
  kind: RecordKind;
  amount_minor: number;
  /** Set for costs only; a cost may have none. */
  category_id: string | null;
  comment: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** A row of `journal_entries` owned by a business. */
export interface BusinessJournalEntry {
  id: string;
  owner_type: 'business';
  owner_id: string;
  date: string;
  text: string;
  tags: string[];
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** A row of `business_experiments`; it runs while `decision` is null. */
export interface Experiment {
  id: string;
  business_id: string;
  hypothesis: string;
  experiment: string | null;
  metric: string | null;
  deadline: string | null;
  result: string | null;
  decision: ExperimentDecision | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export function isRecordKind(value: unknown): value is RecordKind {
  return value === 'revenue' || value === 'cost';
}

export function isExperimentDecision(value: unknown): value is ExperimentDecision {
  return (EXPERIMENT_DECISIONS as readonly unknown[]).includes(value);
}

export function isBusinessStatus(value: unknown): value is BusinessStatus {
  return value === 'active' || value === 'closed';
}

/** The stored tags of a journal entry: a JSON list of strings; anything else reads as none. */
export function readTags(value: unknown): string[] {
  if (typeof value !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed.filter((t): t is string => typeof t === 'string') : [];
  } catch {
    return [];
  }
}

/** Rows newest first: by `created_at`, then by the time-ordered id. */
export function newestFirst<R extends { id: string; created_at: string }>(rows: readonly R[]): R[] {
  const cmp = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
  return [...rows].sort((a, b) => cmp(b.created_at, a.created_at) || cmp(b.id, a.id));
}
