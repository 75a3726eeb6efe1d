// Choices of the entry form and the edit dialog: goals to link and the area filter chips.

import { GOAL_AREAS, type Goal, type GoalArea, type GoalLevel } from '../goals/model';

const LEVEL_ORDER: Record<GoalLevel, number> = { month: 0, quarter: 1, year: 2, decade: 3 };

/**
 * Goals a task may be linked to: the active ones, plus the one it is linked to now whatever its
 * status (so editing never drops it); month goals first, up to decade, then by title.
 */
export function goalChoices<T extends Pick<Goal, 'id' | 'level' | 'title' | 'status'>>(
  goals: readonly T[],
  currentGoalId?: string | null,
): T[] {
  return goals
    .filter((g) => g.status === 'active' || g.id === currentGoalId)
    .sort(
      (a, b) => LEVEL_ORDER[a.level] - LEVEL_ORDER[b.level] || a.title.localeCompare(b.title, 'ru'),
    );
}

/** An area filter: every area, one area, or the tasks without one. */
export type AreaFilter = 'all' | 'none' | GoalArea;

/** Filter chips: "all", the areas that occur in area order, and "none" when a task has none. */
export function areaChips(tasks: readonly { area: GoalArea | null }[]): AreaFilter[] {
  if (tasks.length === 0) return [];
  const present = new Set(tasks.map((t) => t.area));
  const chips: AreaFilter[] = ['all', ...GOAL_AREAS.filter((a) => present.has(a))];
  if (present.has(null)) chips.push('none');
  return chips;
}

export function filterByArea<T extends { area: GoalArea | null }>(
  tasks: readonly T[],
  filter: AreaFilter,
): T[] {
  if (filter === 'all') return [...tasks];
  return tasks.filter((t) => (filter === 'none' ? t.area === null : t.area === filter));
}
