// Progress of every goal: the special types from their values, milestones and habit ticks,
// classic goals by their mode, rolled up through the hierarchy.

import { todayLocal } from '../time';
import type { Goal } from './model';

type ProgressGoal = Pick<
  Goal,
  | 'id'
  | 'parent_id'
  | 'status'
  | 'goal_type'
  | 'progress_mode'
  | 'progress_manual'
  | 'start_value'
  | 'target_value'
  | 'current_value'
>;

export function clampPercent(value: number): number {
  if (!Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, value));
}

/** Where `current` stands between `start` and `target`, in per cent; 0 when undefined. */
export function linearPosition(
  current: number | null,
  start: number | null,
  target: number | null,
): number {
  if (current === null || start === null || target === null || target === start) return 0;
  return clampPercent(((current - start) / (target - start)) * 100);
}

/**
 * Progress of every goal by id. `fixed` holds values computed elsewhere (they win); a goal met
 * again while it is being computed (a loop in `parent_id`) counts 0 there.
 */
export function goalProgressMap(
  goals: readonly ProgressGoal[],
  fixed: ReadonlyMap<string, number> = new Map(),
): Map<string, number> {
  const children = new Map<string, ProgressGoal[]>();
  for (const g of goals) {
    if (!g.parent_id) continue;
    const list = children.get(g.parent_id) ?? [];
    list.push(g);
    children.set(g.parent_id, list);
  }
  const done = new Map<string, number>();
  const busy = new Set<string>();
  const compute = (g: ProgressGoal): number => {
    const known = done.get(g.id);
    if (known !== undefined) return known;
    if (busy.has(g.id)) return 0;
    busy.add(g.id);
    let value: number;
    const preset = fixed.get(g.id);
    if (preset !== undefined) value = preset;
    else if (g.goal_type === 'boolean') value = g.status === 'done' ? 100 : 0;
    else if (g.goal_type !== 'classic') value = 0;
    else if (g.progress_mode === 'manual') value = clampPercent(g.progress_manual ?? 0);
    else if (g.progress_mode === 'linked') {
      value = linearPosition(g.current_value, g.start_value ?? 0, g.target_value);
    } else {
      const counted = (children.get(g.id) ?? []).filter(
        (c) => c.status === 'active' || c.status === 'done',
      );
      value =
        counted.length === 0
          ? 0
          : counted.reduce(
              (sum, c) => sum + (c.status === 'done' ? 100 : clampPercent(compute(c))),
              0,
            ) / counted.length;
    }
    busy.delete(g.id);
    done.set(g.id, value);
    return value;
  };
  for (const g of goals) compute(g);
  return done;
}

/** A ratio to the target in per cent: 0 without a target above 0. */
export function ratioProgress(amount: number, target: number | null): number {
  if (target === null || !(target > 0)) return 0;
  return clampPercent((amount / target) * 100);
}

/**
 * An `average` goal: 0 without values; a goal that goes down (start above target) by where the
 * mean stands between them, any other by the mean's ratio to the target.
 */
export function averageProgress(
  values: readonly number[],
  start: number | null,
  target: number | null,
): number {
  if (values.length === 0) return 0;
  const mean = values.reduce((s, v) => s + v, 0) / values.length;
  if (start !== null && target !== null && start > target) {
    return linearPosition(mean, start, target);
  }
  return ratioProgress(mean, target);
}

/** The side rows the special types count, each table read once for all goals. */
export interface ProgressSides {
  values: readonly { goal_id: string; value: number }[];
  milestones: readonly { goal_id: string; done: number | boolean }[];
  /** Done ticks of habits linked to goals, by the habit's goal. */
  ticks: readonly { goal_id: string; date: string }[];
}

export const NO_SIDES: ProgressSides = Object.freeze({ values: [], milestones: [], ticks: [] });

function groupBy<T extends { goal_id: string }>(rows: readonly T[]): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const r of rows) {
    const list = out.get(r.goal_id);
    if (list) list.push(r);
    else out.set(r.goal_id, [r]);
  }
  return out;
}

/**
 * Progress of every non-classic goal. Habit ticks count from the local date of the goal's
 * creation on.
 */
export function typeProgressMap(
  goals: readonly (ProgressGoal & Pick<Goal, 'created_at'>)[],
  sides: ProgressSides,
  timeZone: string,
): Map<string, number> {
  const out = new Map<string, number>();
  if (goals.every((g) => g.goal_type === 'classic')) return out;
  const values = groupBy(sides.values);
  const milestones = groupBy(sides.milestones);
  const ticks = groupBy(sides.ticks);
  for (const g of goals) {
    switch (g.goal_type) {
      case 'target': {
        const sum = (values.get(g.id) ?? []).reduce((s, v) => s + Number(v.value), 0);
        out.set(g.id, ratioProgress(sum, g.target_value));
        break;
      }
      case 'average':
        out.set(
          g.id,
          averageProgress(
            (values.get(g.id) ?? []).map((v) => Number(v.value)),
            g.start_value,
            g.target_value,
          ),
        );
        break;
      case 'milestones': {
        const steps = milestones.get(g.id) ?? [];
        const done = steps.filter((m) => Number(m.done) === 1).length;
        out.set(g.id, steps.length === 0 ? 0 : clampPercent((done / steps.length) * 100));
        break;
      }
      case 'habit': {
        const since = todayLocal(g.created_at, timeZone);
        const count = (ticks.get(g.id) ?? []).filter((t) => t.date >= since).length;
        out.set(g.id, ratioProgress(count, g.target_value));
        break;
      }
      case 'boolean':
        out.set(g.id, g.status === 'done' ? 100 : 0);
        break;
      case 'classic':
        break;
    }
  }
  return out;
}
