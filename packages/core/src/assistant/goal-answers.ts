// Reading the goal assistants' answers: the SMART check with its rewrites, and the proposed
// sub-goals with due dates held to the parent's.

export const SMART_LETTERS = ['S', 'M', 'A', 'R', 'T'] as const;
export type SmartLetter = (typeof SMART_LETTERS)[number];

export interface SmartCriterion {
  letter: SmartLetter;
  ok: boolean;
  note: string;
}

export interface GoalRewrite {
  title: string;
  description: string | null;
  metric_unit: string | null;
  /** Only a number; anything else leaves the goal's target as it is. */
  target_value: number | null;
  due_date: string | null;
}

export interface SmartAnswer {
  summary: string;
  criteria: SmartCriterion[];
  rewrites: GoalRewrite[];
}

export interface ProposedSubgoal {
  title: string;
  description: string | null;
  due_date: string | null;
  metric_unit: string | null;
  target_value: number | null;
}

type Obj = Record<string, unknown>;
const obj = (v: unknown): Obj => (typeof v === 'object' && v !== null ? (v as Obj) : {});
const list = (v: unknown): Obj[] => (Array.isArray(v) ? v.map(obj) : []);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const maybe = (v: unknown): string | null => (typeof v === 'string' && v.trim() ? v : null);
const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const date = (v: unknown): string | null =>
  typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v) ? v : null;

export function readSmartAnswer(result: unknown): SmartAnswer {
  const r = obj(result);
  return {
    summary: text(r.summary),
    criteria: list(r.criteria)
      .filter((c) => (SMART_LETTERS as readonly unknown[]).includes(c.letter))
      .map((c) => ({ letter: c.letter as SmartLetter, ok: c.ok === true, note: text(c.note) })),
    rewrites: list(r.rewrites)
      .filter((w) => text(w.title).trim())
      .map((w) => ({
        title: text(w.title).trim(),
        description: maybe(w.description),
        metric_unit: maybe(w.metric_unit),
        target_value: num(w.target_value),
        due_date: date(w.due_date),
      })),
  };
}

/** The goal's changes of "Применить": the title, and the other fields only when present. */
export function rewritePatch(rewrite: GoalRewrite): Partial<GoalRewrite> {
  const patch: Partial<GoalRewrite> = { title: rewrite.title };
  if (rewrite.description !== null) patch.description = rewrite.description;
  if (rewrite.metric_unit !== null) patch.metric_unit = rewrite.metric_unit;
  if (rewrite.target_value !== null) patch.target_value = rewrite.target_value;
  if (rewrite.due_date !== null) patch.due_date = rewrite.due_date;
  return patch;
}

/** The proposed sub-goals; a due date after the parent's becomes the parent's. */
export function readSubgoals(result: unknown, parentDue: string | null): ProposedSubgoal[] {
  return list(obj(result).subgoals)
    .filter((s) => text(s.title).trim())
    .map((s) => {
      const due = date(s.due_date);
      return {
        title: text(s.title).trim(),
        description: maybe(s.description),
        due_date: due && parentDue && due > parentDue ? parentDue : due,
        metric_unit: maybe(s.metric_unit),
        target_value: num(s.target_value),
      };
    });
}
