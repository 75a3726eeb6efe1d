// Dictionary keys of task values.

import type { GoalArea } from '@core/goals';
import type { TaskGroup, TaskPriority } from '@core/tasks';
import type { TranslateFn } from '../../i18n';

export const groupLabel = (t: TranslateFn, group: TaskGroup) => t(`tasks.groups.${group}`);
export const priorityLabel = (t: TranslateFn, p: TaskPriority) => t(`tasks.priority.p${p}`);
export const areaLabel = (t: TranslateFn, area: GoalArea) => t(`goals.area.${area}`);
