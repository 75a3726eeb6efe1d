// The day planner's request and the reading of its answer.

import type { Goal, GoalLevel } from '../goals/model';
import type { Task } from '../tasks/model';
import { minutesOf } from './windows';

export const PLANNER_TASK_LIMIT = 40;
export const PLANNER_GOAL_LIMIT = 30;

const LEVEL_ORDER: readonly GoalLevel[] = ['month', 'quarter', 'year', 'decade'];

export interface PlannerTask {
  id: string;
  title: string;
  priority: number;
  goal_id: string | null;
}

/** Open tasks without a time due today or earlier (or undated), highest priority first. */
export function plannerTasks(
  tasks: readonly Pick<
    Task,
    'id' | 'title' | 'priority' | 'goal_id' | 'status' | 'due_date' | 'due_time'
  >[],
  today: string,
): PlannerTask[] {
  return tasks
    .filter((t) => t.status === 'open' && !t.due_time && (!t.due_date || t.due_date <= today))
    .map((t, i) => ({ t, i }))
    .sort((a, b) => b.t.priority - a.t.priority || a.i - b.i)
    .slice(0, PLANNER_TASK_LIMIT)
    .map(({ t }) => ({ id: t.id, title: t.title, priority: t.priority, goal_id: t.goal_id }));
}

/** Active goals from month up to decade, in their order within a level. */
export function plannerGoals(
  goals: readonly Pick<Goal, 'id' | 'title' | 'level' | 'status'>[],
): { id: string; title: string }[] {
  return goals
    .filter((g) => g.status === 'active')
    .map((g, i) => ({ g, i }))
    .sort((a, b) => LEVEL_ORDER.indexOf(a.g.level) - LEVEL_ORDER.indexOf(b.g.level) || a.i - b.i)
    .slice(0, PLANNER_GOAL_LIMIT)
    .map(({ g }) => ({ id: g.id, title: g.title }));
}

export interface PlanBlock {
  start: string;
  end: string;
  title: string;
  reason: string;
  task_id: string | null;
  goal_id: string | null;
}

export interface DayPlan {
  note: string;
  blocks: PlanBlock[];
  /** Ids of the tasks that did not fit. */
  skipped: string[];
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');
const id = (v: unknown) => (typeof v === 'string' && v ? v : null);

/**
 * The answer's blocks whose end is after their start; a block's goal is its own, else its task's,
 * and only when it is one of the goals sent.
 */
export function readDayPlan(
  result: unknown,
  sentGoals: ReadonlySet<string>,
  taskGoal: ReadonlyMap<string, string | null>,
): DayPlan {
  const r = (typeof result === 'object' && result !== null ? result : {}) as Record<
    string,
    unknown
  >;
  const blocks: PlanBlock[] = [];
  for (const raw of Array.isArray(r.plan) ? r.plan : []) {
    if (typeof raw !== 'object' || raw === null) continue;
    const b = raw as Record<string, unknown>;
    const start = minutesOf(text(b.start));
    const end = minutesOf(text(b.end));
    if (start === null || end === null || end <= start) continue;
    const task = id(b.task_id);
    const goal = id(b.goal_id) ?? (task ? (taskGoal.get(task) ?? null) : null);
    blocks.push({
      start: text(b.start),
      end: text(b.end),
      title: text(b.title),
      reason: text(b.reason),
      task_id: task,
      goal_id: goal && sentGoals.has(goal) ? goal : null,
    });
  }
  const skipped = (Array.isArray(r.skipped) ? r.skipped : []).filter(
    (x): x is string => typeof x === 'string',
  );
  return { note: text(r.note), blocks, skipped };
}
