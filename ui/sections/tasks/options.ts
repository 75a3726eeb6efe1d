// The choices of the goal, area and priority lists shared by the entry card and the edit dialog.

import { areaChoices, type Goal, type GoalArea } from '@core/goals';
import { goalChoices, TASK_PRIORITIES } from '@core/tasks';
import type { SelectOption } from '../../components/SelectField';
import type { TranslateFn } from '../../i18n';
import { areaLabel, priorityLabel } from './labels';

/** "Без цели" and the goals a task may link to ('' is none). */
export function goalOptions(
  t: TranslateFn,
  goals: readonly Goal[],
  currentGoalId: string | null,
): SelectOption<string>[] {
  return [
    { value: '', label: t('tasks.noGoal') },
    ...goalChoices(goals, currentGoalId).map((g) => ({ value: g.id, label: g.title })),
  ];
}

/** "Без сферы" and the areas ('' is none); the start-up area only when it is the current one. */
export function areaOptions(t: TranslateFn, current: GoalArea | null): SelectOption<string>[] {
  return [
    { value: '', label: t('tasks.noArea') },
    ...areaChoices(current).map((a) => ({ value: a, label: areaLabel(t, a) })),
  ];
}

/** The four priorities, optionally led by "из текста" ('' leaves the parsed one). */
export function priorityOptions(t: TranslateFn, fromText: boolean): SelectOption<string>[] {
  const levels = TASK_PRIORITIES.map((p) => ({ value: String(p), label: priorityLabel(t, p) }));
  return fromText ? [{ value: '', label: t('tasks.fromText') }, ...levels] : levels;
}
