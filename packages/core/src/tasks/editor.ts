// The entry form and the edit dialog: what they write and how a goal choice fills the area.

import type { GoalArea } from '../goals/model';
import { localeTagOf, type Language } from '../format/language';
import type { DueLabel } from './groups';
import type { Task, TaskFields, TaskPriority } from './model';

/** The edit dialog's fields; empty text means none. */
export interface TaskForm {
  title: string;
  note: string;
  due_date: string;
  due_time: string;
  priority: TaskPriority;
  goal_id: string | null;
  area: GoalArea | null;
}

export function taskForm(task: Task): TaskForm {
  return {
    title: task.title,
    note: task.note ?? '',
    due_date: task.due_date ?? '',
    due_time: task.due_time ?? '',
    priority: task.priority,
    goal_id: task.goal_id,
    area: task.area,
  };
}

export type TaskEditFields = Pick<
  TaskFields,
  'title' | 'note' | 'due_date' | 'due_time' | 'priority' | 'goal_id' | 'area'
>;

/** What "save" writes, or null while the title is blank (the button stays disabled). */
export function taskFromForm(form: TaskForm): TaskEditFields | null {
  const title = form.title.trim();
  if (!title) return null;
  const dueDate = form.due_date || null;
  return {
    title,
    note: form.note.trim() || null,
    due_date: dueDate,
    due_time: dueDate ? form.due_time || null : null,
    priority: form.priority,
    goal_id: form.goal_id || null,
    area: form.area,
  };
}

/**
 * The area after a goal is chosen. In the entry form the goal's area replaces the area unless
 * the user picked one by hand there; in the edit dialog it only fills an empty area.
 */
export function areaAfterGoalChoice(
  goalArea: GoalArea | null,
  area: GoalArea | null,
  mode: { form: 'entry'; areaChosenByHand: boolean } | { form: 'edit' },
): GoalArea | null {
  if (goalArea === null) return area;
  if (mode.form === 'entry') return mode.areaChosenByHand ? area : goalArea;
  return area ?? goalArea;
}

/** Priority marks before a title and their colour: 1 muted, 2 primary, 3 danger. */
export function priorityMarks(priority: TaskPriority): {
  marks: string;
  tone: 'muted' | 'primary' | 'danger' | null;
} {
  const tones = [null, 'muted', 'primary', 'danger'] as const;
  return { marks: '!'.repeat(priority), tone: tones[priority] };
}

/** The due label as text: "25 нояб.", with the year when it differs, then the time. */
export function formatDueLabel(label: DueLabel, language: Language): string {
  const parts: string[] = [];
  if (label.date) {
    const [y, m, d] = label.date.split('-').map(Number);
    const at = new Date(Date.UTC(2000, 0, 1, 12));
    at.setUTCFullYear(y!, m! - 1, d!);
    parts.push(
      new Intl.DateTimeFormat(localeTagOf(language), {
        day: 'numeric',
        month: 'short',
        ...(label.withYear ? { year: 'numeric' } : {}),
        timeZone: 'UTC',
      }).format(at),
    );
  }
  if (label.time) parts.push(label.time);
  return parts.join(', ');
}
