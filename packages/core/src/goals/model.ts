// Goal levels, areas, statuses and the shape of a goal as the interface sees it.

export const GOAL_LEVELS = ['decade', 'year', 'quarter', 'month'] as const;
export type GoalLevel = (typeof GOAL_LEVELS)[number];

export const GOAL_AREAS = [
  'health',
  'finance',
  'career',
  'startup',
  'business',
  'relations',
  'personal',
] as const;
export type GoalArea = (typeof GOAL_AREAS)[number];

export const GOAL_STATUSES = ['active', 'done', 'paused', 'dropped'] as const;
export type GoalStatus = (typeof GOAL_STATUSES)[number];

export const PROGRESS_MODES = ['auto', 'manual', 'linked'] as const;
export type ProgressMode = (typeof PROGRESS_MODES)[number];

export const GOAL_TYPES = [
  'classic',
  'target',
  'average',
  'milestones',
  'habit',
  'boolean',
] as const;
export type GoalType = (typeof GOAL_TYPES)[number];

/** A row of `goals` with `achievable_confirmed` as a boolean. */
export interface Goal {
  id: string;
  parent_id: string | null;
  level: GoalLevel;
  title: string;
  description: string | null;
  area: GoalArea;
  metric_unit: string | null;
  start_value: number | null;
  target_value: number | null;
  current_value: number | null;
  due_date: string | null;
  status: GoalStatus;
  status_reason: string | null;
  progress_mode: ProgressMode;
  progress_manual: number | null;
  linked_metric: string | null;
  achievable_confirmed: boolean;
  sort: number;
  goal_type: GoalType;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** The writable columns of `goals`. */
export type GoalFields = Omit<Goal, 'id' | 'created_at' | 'updated_at' | 'deleted_at'>;

/** Values of a new goal that the caller did not give. */
export const NEW_GOAL_DEFAULTS: Readonly<Omit<GoalFields, 'level' | 'title' | 'area'>> =
  Object.freeze({
    parent_id: null,
    description: null,
    metric_unit: null,
    start_value: null,
    target_value: null,
    current_value: null,
    due_date: null,
    status: 'active',
    status_reason: null,
    progress_mode: 'auto',
    goal_type: 'classic',
    progress_manual: null,
    linked_metric: null,
    achievable_confirmed: false,
    sort: 0,
  });

const oneOf =
  <T extends string>(values: readonly T[]) =>
  (value: unknown): value is T =>
    typeof value === 'string' && (values as readonly string[]).includes(value);

export const isGoalLevel = oneOf(GOAL_LEVELS);
export const isGoalArea = oneOf(GOAL_AREAS);
export const isGoalStatus = oneOf(GOAL_STATUSES);
export const isProgressMode = oneOf(PROGRESS_MODES);
export const isGoalType = oneOf(GOAL_TYPES);

/** True iff `a` stands strictly earlier than `b` in the level order. */
export function isHigherLevel(a: GoalLevel, b: GoalLevel): boolean {
  return GOAL_LEVELS.indexOf(a) < GOAL_LEVELS.indexOf(b);
}

/** The level one step down, or null for `month`. */
export function nextLevelDown(level: GoalLevel): GoalLevel | null {
  return GOAL_LEVELS[GOAL_LEVELS.indexOf(level) + 1] ?? null;
}

/** Levels a child of a goal at `parentLevel` may have (every level without a parent). */
export function levelsBelow(parentLevel: GoalLevel | null | undefined): GoalLevel[] {
  if (!parentLevel) return [...GOAL_LEVELS];
  return GOAL_LEVELS.filter((l) => isHigherLevel(parentLevel, l));
}

/** Areas an area picker offers: all but `startup`, which stays only for a record that has it. */
export function areaChoices(current?: string | null): GoalArea[] {
  return GOAL_AREAS.filter((a) => a !== 'startup' || current === 'startup');
}

/** Statuses the goal may move to by a user action. */
export function statusActions(status: GoalStatus): GoalStatus[] {
  switch (status) {
    case 'active':
      return ['done', 'paused', 'dropped'];
    case 'paused':
    case 'done':
    case 'dropped':
      return ['active'];
  }
}
