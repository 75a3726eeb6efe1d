// The SMART check of a goal: five letters, each passed, failed or not checked, with a hint.
// Its thresholds are fixed; stored settings of the same names are not read.

import { daysBetween, isLeapYear } from '../tasks/days';
import { todayLocal } from '../time';
import { titleLength } from './input';
import type { Goal, GoalLevel } from './model';

export const SMART_LETTERS = ['S', 'M', 'A', 'R', 'T'] as const;
export type SmartLetter = (typeof SMART_LETTERS)[number];
export type SmartState = 'pass' | 'fail' | 'unknown';

export type SmartHint =
  | 'specific'
  | 'measurable'
  | 'achievable'
  | 'relevant'
  | 'time_missing'
  | 'time_past'
  | `time_window_${GoalLevel}`
  | 'time_after_parent';

export interface SmartResult {
  state: SmartState;
  hint: SmartHint | null;
}

export type SmartAssessment = Record<SmartLetter, SmartResult>;

export const SMART_MIN_TITLE_LENGTH = 15;
export const SMART_VAGUE_WORDS = [
  'больше',
  'лучше',
  'стать',
  'начать',
  'попробовать',
  'улучшить',
  'как-нибудь',
] as const;
const WINDOW_DAYS: Readonly<Record<Exclude<GoalLevel, 'decade'>, number>> = {
  month: 31,
  quarter: 92,
  year: 366,
};
const DECADE_YEARS = [1, 10] as const;

const fold = (text: string) => text.toLowerCase().replace(/ё/g, 'е');
const VAGUE = new Set(SMART_VAGUE_WORDS.map(fold));

/** Words of a text: runs of letters, digits and hyphens. */
function words(text: string): string[] {
  return fold(text)
    .split(/[^\p{L}\p{N}-]+/u)
    .filter(Boolean);
}

/** The same day `years` later; 29 February becomes 28 February in a common year. */
export function addYears(date: string, years: number): string {
  const y = Number(date.slice(0, 4)) + years;
  const md = date.slice(5);
  const day = md === '02-29' && !isLeapYear(y) ? '02-28' : md;
  return `${String(y).padStart(4, '0')}-${day}`;
}

const pass: SmartResult = { state: 'pass', hint: null };
const fail = (hint: SmartHint): SmartResult => ({ state: 'fail', hint });

type SmartGoal = Pick<
  Goal,
  | 'title'
  | 'metric_unit'
  | 'target_value'
  | 'achievable_confirmed'
  | 'parent_id'
  | 'level'
  | 'due_date'
  | 'created_at'
>;

function timeBound(
  goal: SmartGoal,
  parent: Pick<Goal, 'due_date'> | null,
  timeZone: string,
): SmartResult {
  const due = goal.due_date;
  if (!due) return fail('time_missing');
  const start = todayLocal(goal.created_at, timeZone);
  const span = daysBetween(start, due);
  if (span < 0) return fail('time_past');
  const inside =
    goal.level === 'decade'
      ? due >= addYears(start, DECADE_YEARS[0]) && due <= addYears(start, DECADE_YEARS[1])
      : span <= WINDOW_DAYS[goal.level];
  if (!inside) return fail(`time_window_${goal.level}`);
  if (parent?.due_date && parent.due_date < due) return fail('time_after_parent');
  return pass;
}

export function smartAssessment(
  goal: SmartGoal,
  parent: Pick<Goal, 'due_date'> | null,
  timeZone: string,
): SmartAssessment {
  const title = goal.title.trim();
  const titleWords = words(title);
  const vague = titleWords.length > 0 && titleWords.every((w) => VAGUE.has(w));
  return {
    S: titleLength(title) < SMART_MIN_TITLE_LENGTH || vague ? fail('specific') : pass,
    M:
      (goal.metric_unit ?? '').trim() !== '' &&
      goal.target_value !== null &&
      Number.isFinite(goal.target_value)
        ? pass
        : fail('measurable'),
    A: goal.achievable_confirmed ? pass : { state: 'unknown', hint: 'achievable' },
    R: goal.parent_id || goal.level === 'decade' || goal.level === 'year' ? pass : fail('relevant'),
    T: timeBound(goal, parent, timeZone),
  };
}
