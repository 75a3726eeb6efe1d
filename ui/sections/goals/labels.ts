// Dictionary keys of goal values.

import type { GoalArea, GoalLevel, GoalStatus, GoalType, ProgressMode } from '@core/goals';
import type { TranslateFn } from '../../i18n';

export const levelLabel = (t: TranslateFn, level: GoalLevel) => t(`goals.level.${level}`);
export const areaLabel = (t: TranslateFn, area: GoalArea) => t(`goals.area.${area}`);
export const statusLabel = (t: TranslateFn, status: GoalStatus) => t(`goals.status.${status}`);
export const typeLabel = (t: TranslateFn, type: GoalType) => t(`goals.type.${type}`);
export const typeHint = (t: TranslateFn, type: GoalType) => t(`goals.typeHint.${type}`);
export const modeLabel = (t: TranslateFn, mode: ProgressMode) => t(`goals.progressMode.${mode}`);

/** Data sources a linked goal can follow without picking a record. */
export const SIMPLE_LINKED_METRICS = [
  'weight',
  'run_km',
  'walk_km',
  'swim_m',
  'income_total',
] as const;
