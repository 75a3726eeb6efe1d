// The shape of a task, its priorities and its groups.

import type { GoalArea } from '../goals/model';

export const TASK_PRIORITIES = [0, 1, 2, 3] as const;
export type TaskPriority = (typeof TASK_PRIORITIES)[number];

export const TASK_STATUSES = ['open', 'done'] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

/** Groups in display order. */
export const TASK_GROUPS = ['overdue', 'today', 'tomorrow', 'later', 'someday', 'done'] as const;
export type TaskGroup = (typeof TASK_GROUPS)[number];

/** A row of `tasks`. */
export interface Task {
  id: string;
  title: string;
  note: string | null;
  due_date: string | null;
  due_time: string | null;
  priority: TaskPriority;
  status: TaskStatus;
  done_at: string | null;
  goal_id: string | null;
  area: GoalArea | null;
  sort: number;
  origin_ref: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** The writable columns of `tasks`. */
export type TaskFields = Omit<Task, 'id' | 'created_at' | 'updated_at' | 'deleted_at'>;

export function isTaskPriority(value: unknown): value is TaskPriority {
  return value === 0 || value === 1 || value === 2 || value === 3;
}

const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

/** True iff the text is a time of day "HH:MM" (00:00–23:59). */
export function isTimeOfDay(value: unknown): value is string {
  return typeof value === 'string' && TIME.test(value);
}
