// The assistant's request envelope: the role's fields plus the interface language.

export type AssistantRole =
  | 'smart_coach'
  | 'goal_decompose'
  | 'day_planner'
  | 'health_doc'
  | 'health_qa'
  | 'business_manager';

export const ASSISTANT_ROLES = Object.freeze([
  'smart_coach',
  'goal_decompose',
  'day_planner',
  'health_doc',
  'health_qa',
  'business_manager',
] as const satisfies readonly AssistantRole[]);

/** The fields each role sends. */
export const ROLE_FIELDS: Readonly<Record<AssistantRole, readonly string[]>> = Object.freeze({
  smart_coach: ['today', 'goal', 'parent', 'rules'],
  goal_decompose: ['today', 'goal', 'child_level', 'existing'],
  day_planner: ['date', 'now', 'events', 'free', 'goals', 'tasks'],
  health_doc: ['kind', 'today', 'file'],
  health_qa: ['question', 'meds', 'labs'],
  business_manager: ['title', 'currency', 'months', 'experiments', 'kill_criteria', 'kill_date'],
});

/** The goal object sent by the two goal roles. */
export interface AssistantGoal {
  title: string;
  description: string | null;
  level: string;
  metric_unit: string | null;
  target_value: number | null;
  due_date: string | null;
}

export function assistantGoal(goal: AssistantGoal): AssistantGoal {
  return {
    title: goal.title,
    description: goal.description,
    level: goal.level,
    metric_unit: goal.metric_unit,
    target_value: goal.target_value,
    due_date: goal.due_date,
  };
}

/** The body of /ai/helper: the role, only that role's fields, and `lang`. */
export function assistantEnvelope(
  role: AssistantRole,
  fields: object,
  lang: string,
): Record<string, unknown> {
  const given = fields as Readonly<Record<string, unknown>>;
  const body: Record<string, unknown> = { role };
  for (const name of ROLE_FIELDS[role]) if (name in given) body[name] = given[name];
  body.lang = lang;
  return body;
}
