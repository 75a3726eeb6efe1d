// What may be stored: every business write is checked here first and refused with a code, so a
// bad value never reaches the table half-written.

import { isIsoDate } from '../finance/dates';
import { isCurrency, isStorableMinor } from '../finance/money';
import type { Currency } from '../format/money';
import {
  isExperimentDecision,
  isRecordKind,
  type ExperimentDecision,
  type Experiment,
  type RecordKind,
} from './model';

export type BusinessInputCode =
  | 'title_required'
  | 'currency'
  | 'name_required'
  | 'month'
  | 'kind'
  | 'amount'
  | 'text_required'
  | 'date'
  | 'hypothesis_required'
  | 'result_required'
  | 'decision';

export type Checked<T> = { ok: true; value: T } | { ok: false; code: BusinessInputCode };

const ok = <T>(value: T): Checked<T> => ({ ok: true, value });
const refuse = <T>(code: BusinessInputCode): Checked<T> => ({ ok: false, code });

const MONTH = /^\d{4}-(0[1-9]|1[0-2])$/;

/** True iff the text is a month "YYYY-MM" with a month 01–12. */
export function isMonth(value: unknown): value is string {
  return typeof value === 'string' && MONTH.test(value);
}

function trimmedOrNull(value: string | null | undefined): string | null {
  const text = typeof value === 'string' ? value.trim() : '';
  return text === '' ? null : text;
}

/** A title or category name: trimmed, not blank. */
function requiredText(value: unknown, code: BusinessInputCode): Checked<string> {
  const text = typeof value === 'string' ? value.trim() : '';
  return text ? ok(text) : refuse(code);
}

export function checkTitle(title: unknown): Checked<string> {
  return requiredText(title, 'title_required');
}

export function checkCategoryName(name: unknown): Checked<string> {
  return requiredText(name, 'name_required');
}

export function checkNewBusiness(
  title: unknown,
  currency: unknown,
): Checked<{ title: string; currency: Currency }> {
  const t = checkTitle(title);
  if (!t.ok) return t;
  if (!isCurrency(currency)) return refuse('currency');
  return ok({ title: t.value, currency });
}

export interface RecordInput {
  month: string;
  kind: RecordKind;
  amount_minor: number;
  category_id?: string | null;
  comment?: string | null;
}

export interface RecordFields {
  month: string;
  kind: RecordKind;
  amount_minor: number;
  category_id: string | null;
  comment: string | null;
}

/** A record as stored: a real month, an amount above 0, a category only for costs. */
export function checkRecord(input: RecordInput): Checked<RecordFields> {
  if (!isMonth(input.month)) return refuse('month');
  if (!isRecordKind(input.kind)) return refuse('kind');
  if (!isStorableMinor(input.amount_minor)) return refuse('amount');
  return ok({
    month: input.month,
    kind: input.kind,
    amount_minor: input.amount_minor,
    category_id: input.kind === 'cost' ? input.category_id || null : null,
    comment: trimmedOrNull(input.comment),
  });
}

/** A journal entry: a real date, trimmed text that is not blank, string tags only. */
export function checkJournal(
  date: unknown,
  text: unknown,
  tags: readonly unknown[] = [],
): Checked<{ date: string; text: string; tags: string[] }> {
  if (typeof date !== 'string' || !isIsoDate(date)) return refuse('date');
  const t = requiredText(text, 'text_required');
  if (!t.ok) return t;
  return ok({ date, text: t.value, tags: tags.filter((x): x is string => typeof x === 'string') });
}

export interface ExperimentInput {
  hypothesis: string;
  experiment?: string | null;
  metric?: string | null;
  deadline?: string | null;
}

export type ExperimentFields = Pick<
  Experiment,
  'hypothesis' | 'experiment' | 'metric' | 'deadline'
>;

/** A new or edited experiment: the hypothesis is required, the rest trimmed or none. */
export function checkExperiment(input: ExperimentInput): Checked<ExperimentFields> {
  const h = requiredText(input.hypothesis, 'hypothesis_required');
  if (!h.ok) return h;
  const deadline = input.deadline || null;
  if (deadline !== null && !isIsoDate(deadline)) return refuse('date');
  return ok({
    hypothesis: h.value,
    experiment: trimmedOrNull(input.experiment),
    metric: trimmedOrNull(input.metric),
    deadline,
  });
}

/** A decision goes only with a result; both are stored together. */
export function checkDecision(
  result: unknown,
  decision: unknown,
): Checked<{ result: string; decision: ExperimentDecision }> {
  if (!isExperimentDecision(decision)) return refuse('decision');
  const r = requiredText(result, 'result_required');
  if (!r.ok) return r;
  return ok({ result: r.value, decision });
}

/** The closing criterion as saved: trimmed text or none, a real date or none. */
export function checkKillCriterion(
  criteria: string | null | undefined,
  date: string | null | undefined,
): Checked<{ kill_criteria: string | null; kill_date: string | null }> {
  const killDate = date || null;
  if (killDate !== null && !isIsoDate(killDate)) return refuse('date');
  return ok({ kill_criteria: trimmedOrNull(criteria), kill_date: killDate });
}
