// Focus tasks (the star) and the task lists of the Today page and the morning plan.

import { compareTasks, taskGroup } from '../tasks/groups';
import type { Task } from '../tasks/model';
import type { TodayFocus } from '../defaults';

export const FOCUS_LIMIT = 3;
/** How many rows the task and inbox cards show. */
export const TODAY_LIST_LIMIT = 8;

export type { TodayFocus };

/** The focus tasks of `today`: the stored ids when they were stored that day, none otherwise. */
export function focusOf(focus: TodayFocus | null | undefined, today: string): string[] {
  return focus && focus.date === today ? [...focus.ids] : [];
}

export type FocusToggle = { ok: true; focus: TodayFocus } | { ok: false };

/** Stars or unstars a task on `today`; a star beyond the limit is refused. */
export function toggleFocus(
  focus: TodayFocus | null | undefined,
  id: string,
  today: string,
  limit: number = FOCUS_LIMIT,
): FocusToggle {
  const ids = focusOf(focus, today);
  if (ids.includes(id))
    return { ok: true, focus: { date: today, ids: ids.filter((x) => x !== id) } };
  if (ids.length >= limit) return { ok: false };
  return { ok: true, focus: { date: today, ids: [...ids, id] } };
}

type Listed = Pick<
  Task,
  'id' | 'status' | 'due_date' | 'due_time' | 'priority' | 'sort' | 'done_at'
>;

/** Focus tasks first (in star order), the rest keeping their order. */
export function focusFirst<T extends Pick<Task, 'id'>>(
  tasks: readonly T[],
  focus: readonly string[],
): T[] {
  const rank = (t: T) => {
    const i = focus.indexOf(t.id);
    return i < 0 ? focus.length : i;
  };
  return tasks
    .map((t, i) => ({ t, i }))
    .sort((a, b) => rank(a.t) - rank(b.t) || a.i - b.i)
    .map((x) => x.t);
}

/** "Задачи на сегодня": open overdue then today's tasks in group order, focus first, at most 8. */
export function todayTasks<T extends Listed>(
  tasks: readonly T[],
  today: string,
  focus: readonly string[],
  limit: number = TODAY_LIST_LIMIT,
): T[] {
  const group = (g: 'overdue' | 'today') =>
    tasks.filter((t) => taskGroup(t, today) === g).sort(compareTasks);
  return focusFirst([...group('overdue'), ...group('today')], focus).slice(0, limit);
}

/** The inbox: open tasks without a due date, in task order, at most 8. */
export function inboxTasks<T extends Listed>(tasks: readonly T[], limit = TODAY_LIST_LIMIT): T[] {
  return tasks
    .filter((t) => t.status === 'open' && !t.due_date)
    .sort(compareTasks)
    .slice(0, limit);
}

/** Yesterday's leftovers: open tasks due before today. */
export function leftovers<T extends Listed>(tasks: readonly T[], today: string): T[] {
  return tasks.filter((t) => taskGroup(t, today) === 'overdue').sort(compareTasks);
}

/** Open tasks due today. */
export function dueToday<T extends Listed>(tasks: readonly T[], today: string): T[] {
  return tasks.filter((t) => taskGroup(t, today) === 'today').sort(compareTasks);
}
