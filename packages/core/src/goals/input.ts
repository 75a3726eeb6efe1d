// The input rules of the goal form: normalise, then check, before anything is saved.

import {
  isGoalArea,
  isGoalLevel,
  isGoalType,
  isProgressMode,
  type GoalArea,
  type GoalLevel,
  type GoalType,
  type ProgressMode,
} from './model';

export const GOAL_TITLE_MAX = 200;

export type GoalInputCode = 'required' | 'too_long' | 'bad_date' | 'pct_range' | 'linked_required';

/** Dictionary key of a code's message. */
export function goalInputMessageKey(code: GoalInputCode): `goals.errors.${GoalInputCode}` {
  return `goals.errors.${code}`;
}

type Text = string | null | undefined;
type NumberText = string | number | null | undefined;

/** What a goal form holds: texts as typed, numbers as typed or as numbers. */
export interface GoalFormInput {
  title?: Text;
  description?: Text;
  level?: Text;
  area?: Text;
  parent_id?: Text;
  metric_unit?: Text;
  start_value?: NumberText;
  target_value?: NumberText;
  current_value?: NumberText;
  due_date?: Text;
  progress_mode?: Text;
  progress_manual?: NumberText;
  linked_metric?: Text;
  goal_type?: Text;
  achievable_confirmed?: boolean | null;
}

export interface GoalFormValues {
  title: string;
  description: string | null;
  level: GoalLevel;
  area: GoalArea;
  parent_id: string | null;
  metric_unit: string | null;
  start_value: number | null;
  target_value: number | null;
  current_value: number | null;
  due_date: string | null;
  progress_mode: ProgressMode;
  progress_manual: number | null;
  linked_metric: string | null;
  goal_type: GoalType;
  achievable_confirmed: boolean;
}

export type GoalFormErrors = Partial<Record<keyof GoalFormValues, GoalInputCode>>;

export type GoalInputResult =
  { ok: true; values: GoalFormValues } | { ok: false; errors: GoalFormErrors };

function trimmedOrNull(value: Text): string | null {
  const t = (value ?? '').trim();
  return t === '' ? null : t;
}

/** A number from a field: numbers as they are, text with "." or "," as decimal mark; else null. */
export function parseGoalNumber(value: NumberText): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  const t = (value ?? '').trim().replace(/\s/g, '').replace(',', '.');
  if (t === '' || !/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** True iff the text is a real calendar date "YYYY-MM-DD". */
export function isCalendarDate(value: string): boolean {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (!m) return false;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const at = new Date(Date.UTC(y, mo - 1, d));
  return at.getUTCFullYear() === y && at.getUTCMonth() === mo - 1 && at.getUTCDate() === d;
}

/** Title length in characters as a person counts them (an emoji is one). */
export function titleLength(title: string): number {
  return [...title].length;
}

/** Applies the input rules; each offending field gets its code. */
export function validateGoalInput(input: GoalFormInput): GoalInputResult {
  const errors: GoalFormErrors = {};
  const title = (input.title ?? '').trim();
  if (title === '') errors.title = 'required';
  else if (titleLength(title) > GOAL_TITLE_MAX) errors.title = 'too_long';

  // The form offers only listed values; anything else means nothing valid was picked.
  const level = input.level;
  if (!isGoalLevel(level)) errors.level = 'required';
  const area = input.area;
  if (!isGoalArea(area)) errors.area = 'required';
  const progressMode = input.progress_mode ?? 'auto';
  if (!isProgressMode(progressMode)) errors.progress_mode = 'required';
  const goalType = input.goal_type || 'classic';
  if (!isGoalType(goalType)) errors.goal_type = 'required';

  const dueDate = trimmedOrNull(input.due_date);
  // The shape alone would let "2024-02-31" through and misplace the goal's month.
  if (dueDate !== null && !isCalendarDate(dueDate)) errors.due_date = 'bad_date';

  const progressManual = parseGoalNumber(input.progress_manual);
  if (progressManual !== null && (progressManual < 0 || progressManual > 100)) {
    errors.progress_manual = 'pct_range';
  }

  const linkedMetric = trimmedOrNull(input.linked_metric);
  if (goalType === 'classic' && progressMode === 'linked' && linkedMetric === null) {
    errors.linked_metric = 'linked_required';
  }

  if (Object.keys(errors).length > 0) return { ok: false, errors };
  return {
    ok: true,
    values: {
      title,
      description: trimmedOrNull(input.description),
      level: level as GoalLevel,
      area: area as GoalArea,
      parent_id: trimmedOrNull(input.parent_id),
      metric_unit: trimmedOrNull(input.metric_unit),
      start_value: parseGoalNumber(input.start_value),
      target_value: parseGoalNumber(input.target_value),
      current_value: parseGoalNumber(input.current_value),
      due_date: dueDate,
      progress_mode: progressMode as ProgressMode,
      progress_manual: progressManual,
      linked_metric: linkedMetric,
      goal_type: goalType as GoalType,
      achievable_confirmed: input.achievable_confirmed === true,
    },
  };
}

/**
 * The errors still standing after an edit: a field whose input is now fine loses its message at
 * once; no new field gets one before the next save.
 */
export function remainingGoalErrors(shown: GoalFormErrors, input: GoalFormInput): GoalFormErrors {
  if (Object.keys(shown).length === 0) return shown;
  const checked = validateGoalInput(input);
  if (checked.ok) return {};
  const out: GoalFormErrors = {};
  for (const field of Object.keys(shown) as (keyof GoalFormErrors)[]) {
    if (checked.errors[field]) out[field] = checked.errors[field];
  }
  return out;
}
