// Pace: how far the progress stands from the share of the goal's time already gone.

import { roundTo } from '../round';
import { daysBetween } from '../tasks/days';
import { clampPercent } from './progress';
import type { Goal } from './model';

export type PaceState = 'ahead' | 'on_track' | 'behind';

export interface Pace {
  /** The share of the span gone by today, rounded, in per cent. */
  expected: number;
  /** Progress minus the unrounded expected share, rounded. */
  diff: number;
  state: PaceState;
}

/** Percentage points either way that still count as on track. */
export const PACE_TOLERANCE = 5;

/**
 * The pace of an active goal with a due date after its creation day (UTC date of the creation
 * instant); null otherwise.
 */
export function goalPace(
  goal: Pick<Goal, 'status' | 'due_date' | 'created_at'>,
  progress: number,
  today: string,
): Pace | null {
  if (!goal.due_date || goal.status !== 'active') return null;
  const start = goal.created_at.slice(0, 10);
  const span = daysBetween(start, goal.due_date);
  if (!(span > 0)) return null;
  const share = clampPercent((daysBetween(start, today) / span) * 100);
  const diff = roundTo(progress - share);
  const state: PaceState =
    diff > PACE_TOLERANCE ? 'ahead' : diff < -PACE_TOLERANCE ? 'behind' : 'on_track';
  return { expected: roundTo(share), diff, state };
}
