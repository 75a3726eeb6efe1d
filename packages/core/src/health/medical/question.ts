// Free health questions: what the request sends (with or without the user's medicines and
// recent lab results) and the answer read back.

import { addDays } from '../../tasks/days';
import type { LabRow } from './labs';
import { currentMedicines, type Medicine } from './meds';

export const QUESTION_MEDS_MAX = 30;
export const QUESTION_LABS_MAX = 60;
/** Lab rows sent are dated from today minus this many days on. */
export const QUESTION_LABS_DAYS = 183;

export interface QuestionMed {
  name: string;
  dose: string | null;
}

export interface QuestionLab {
  date: string;
  indicator: string;
  value: string;
  unit: string | null;
  ref: string | null;
}

export interface HealthQuestionFields {
  question: string;
  meds: QuestionMed[];
  labs: QuestionLab[];
}

/** "low–high" with a missing end written as empty; none when both are missing. */
export function questionRef(row: Pick<LabRow, 'ref_low' | 'ref_high'>): string | null {
  if (row.ref_low === null && row.ref_high === null) return null;
  return `${row.ref_low ?? ''}–${row.ref_high ?? ''}`;
}

/**
 * The "health_qa" fields. Without the context box both lists are empty; with it, the medicines
 * still in use (at most 30) and the lab rows of the last 183 days, newest first (at most 60) —
 * names and values only, nothing about the person.
 */
export function healthQuestionRequest(input: {
  question: string;
  withContext: boolean;
  medicines: readonly Pick<Medicine, 'name' | 'dose' | 'end_date'>[];
  labs: readonly Pick<LabRow, 'date' | 'indicator' | 'value' | 'unit' | 'ref_low' | 'ref_high'>[];
  today: string;
}): HealthQuestionFields {
  const question = input.question.trim();
  if (!input.withContext) return { question, meds: [], labs: [] };
  const from = addDays(input.today, -QUESTION_LABS_DAYS);
  const meds = currentMedicines(input.medicines, input.today)
    .slice(0, QUESTION_MEDS_MAX)
    .map((m) => ({ name: m.name, dose: m.dose }));
  const labs = input.labs
    .filter((r) => r.date >= from)
    .sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0))
    .slice(0, QUESTION_LABS_MAX)
    .map((r) => ({
      date: r.date,
      indicator: r.indicator,
      value: r.value,
      unit: r.unit,
      ref: questionRef(r),
    }));
  return { question, meds, labs };
}

export interface HealthAnswer {
  answer: string;
  urgent: boolean;
  /** The answer's own disclaimer; none when it came without one (the screen shows its own). */
  disclaimer: string | null;
}

/** The "health_qa" answer; none when it carries no answer text. */
export function readHealthAnswer(value: unknown): HealthAnswer | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  const answer = typeof v.answer === 'string' ? v.answer.trim() : '';
  if (!answer) return null;
  const disclaimer = typeof v.disclaimer === 'string' ? v.disclaimer.trim() : '';
  return { answer, urgent: v.urgent === true, disclaimer: disclaimer || null };
}
