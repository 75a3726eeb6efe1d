// Grouping by due date, the order within a group, the due label and the drop rules.

import { addDays } from './days';
import { TASK_GROUPS, type Task, type TaskGroup } from './model';

type Dated = Pick<Task, 'status' | 'due_date'>;
type Ordered = Pick<Task, 'status' | 'due_date' | 'due_time' | 'priority' | 'sort' | 'done_at'>;

/** The group of a task on the local date `today`. */
export function taskGroup(task: Dated, today: string): TaskGroup {
  if (task.status === 'done') return 'done';
  if (!task.due_date) return 'someday';
  if (task.due_date < today) return 'overdue';
  if (task.due_date === today) return 'today';
  if (task.due_date === addDays(today, 1)) return 'tomorrow';
  return 'later';
}

function text(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Order within a group: done ones newest first; otherwise by due moment, priority, sort. */
export function compareTasks(a: Ordered, b: Ordered): number {
  if (a.status === 'done' && b.status === 'done') {
    return text(b.done_at ?? '', a.done_at ?? '');
  }
  const key = (t: Ordered) => `${t.due_date ?? '9999'}T${t.due_time ?? '99:99'}`;
  return text(key(a), key(b)) || b.priority - a.priority || a.sort - b.sort;
}

/** Every group in display order with its tasks in order (groups may be empty). */
export function groupTasks<T extends Ordered>(
  tasks: readonly T[],
  today: string,
): Record<TaskGroup, T[]> {
  const groups = Object.fromEntries(TASK_GROUPS.map((g) => [g, [] as T[]])) as Record<
    TaskGroup,
    T[]
  >;
  for (const t of tasks) groups[taskGroup(t, today)].push(t);
  for (const g of TASK_GROUPS) groups[g].sort(compareTasks);
  return groups;
}

/** Groups to show: the non-empty ones, and while dragging every group that takes drops. */
export function visibleGroups(
  counts: Readonly<Record<TaskGroup, number>>,
  dragging: boolean,
): TaskGroup[] {
  return TASK_GROUPS.filter((g) => counts[g] > 0 || (dragging && g !== 'overdue'));
}

export interface DueLabel {
  /** The date to show as day and short month, or null for a task due today. */
  date: string | null;
  /** Show the year with the date (it differs from today's year). */
  withYear: boolean;
  time: string | null;
  /** An overdue open task: shown in the danger colour. */
  overdue: boolean;
}

/** What the due label of a row shows; null when it shows nothing. */
export function dueLabel(
  task: Pick<Task, 'status' | 'due_date' | 'due_time'>,
  today: string,
): DueLabel | null {
  if (!task.due_date) return null;
  if (task.due_date === today) {
    return task.due_time
      ? { date: null, withYear: false, time: task.due_time, overdue: false }
      : null;
  }
  return {
    date: task.due_date,
    withYear: task.due_date.slice(0, 4) !== today.slice(0, 4),
    time: task.due_time,
    overdue: task.status === 'open' && task.due_date < today,
  };
}

/** The write a drop makes; null when the drop changes nothing. */
export interface TaskDropChange {
  /** 'done': complete; 'open': reopen; absent: leave the status. */
  status?: 'done' | 'open';
  /** Present when the due date changes; a cleared date clears the time too. */
  due_date?: string | null;
}

export type TaskDrop = { accepted: false } | { accepted: true; change: TaskDropChange | null };

/** Dropping a task onto a group, on the local date `today`. */
export function dropTask(
  task: Pick<Task, 'status' | 'due_date'>,
  group: TaskGroup,
  today: string,
): TaskDrop {
  if (group === 'overdue') return { accepted: false };
  if (group === 'done') {
    return { accepted: true, change: task.status === 'done' ? null : { status: 'done' } };
  }
  const tomorrow = addDays(today, 1);
  let date: string | null;
  if (group === 'today') date = today;
  else if (group === 'tomorrow') date = tomorrow;
  else if (group === 'later') {
    date = task.due_date && task.due_date > tomorrow ? task.due_date : addDays(today, 2);
  } else date = null;
  const change: TaskDropChange = {};
  if (task.status === 'done') change.status = 'open';
  if (date !== (task.due_date ?? null)) change.due_date = date;
  return { accepted: true, change: Object.keys(change).length > 0 ? change : null };
}
