// Progress from the goals alone: classic goals by their mode, boolean goals by status. Types
// that count side tables (values, milestones, habit ticks) come in as `fixed` values.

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
