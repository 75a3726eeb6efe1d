// Ordering, the move check, the tree and the candidates of the link dialog.

import { isHigherLevel, type Goal, type GoalArea, type GoalStatus } from './model';

type Node = Pick<Goal, 'id' | 'parent_id' | 'level'>;

/** By `sort`, then `created_at` as text; equal keys keep their order. */
export function sortGoals<T extends Pick<Goal, 'sort' | 'created_at'>>(goals: readonly T[]): T[] {
  return [...goals].sort(
    (a, b) =>
      a.sort - b.sort || (a.created_at < b.created_at ? -1 : a.created_at > b.created_at ? 1 : 0),
  );
}

export type MoveReason = 'level' | 'cycle' | 'not_found';
export type MoveCheck = { ok: true } | { ok: false; reason: MoveReason };

/**
 * Whether `goalId` may hang under `parentId` (null: no parent), given all non-deleted goals.
 * A parent must be of a strictly higher level and must not be the goal or one of its
 * descendants.
 */
export function checkMove(
  goals: readonly Node[],
  goalId: string,
  parentId: string | null | undefined,
): MoveCheck {
  const byId = new Map(goals.map((g) => [g.id, g]));
  const goal = byId.get(goalId);
  if (!goal) return { ok: false, reason: 'not_found' };
  if (parentId === null || parentId === undefined || parentId === '') return { ok: true };
  const parent = byId.get(parentId);
  if (!parent) return { ok: false, reason: 'not_found' };
  if (!isHigherLevel(parent.level, goal.level)) return { ok: false, reason: 'level' };
  // Synced data could already hold a loop elsewhere; stop at the first repeat.
  const seen = new Set<string>();
  for (let at: Node | undefined = parent; at && !seen.has(at.id);) {
    if (at.id === goal.id) return { ok: false, reason: 'cycle' };
    seen.add(at.id);
    at = at.parent_id ? byId.get(at.parent_id) : undefined;
  }
  return { ok: true };
}

/** The text a failed move carries. */
export function moveErrorText(reason: MoveReason): string {
  return `Нельзя перенести цель: ${reason}`;
}

export interface GoalFilter {
  /** A status, or 'all'. */
  status: GoalStatus | 'all';
  /** An area, or 'all'. */
  area: GoalArea | 'all';
}

export const INITIAL_GOAL_FILTER: GoalFilter = Object.freeze({ status: 'active', area: 'all' });

export function filterGoals<T extends Pick<Goal, 'status' | 'area'>>(
  goals: readonly T[],
  filter: GoalFilter,
): T[] {
  return goals.filter(
    (g) =>
      (filter.status === 'all' || g.status === filter.status) &&
      (filter.area === 'all' || g.area === filter.area),
  );
}

export interface TreeNode<T> {
  goal: T;
  depth: number;
  children: TreeNode<T>[];
}

/**
 * The tree of the given goals in their order: roots are goals without a parent or whose parent
 * is not among them. Goals caught in a parent loop (possible only in damaged data) become roots
 * rather than vanish.
 */
export function buildGoalTree<T extends Pick<Goal, 'id' | 'parent_id'>>(
  goals: readonly T[],
): TreeNode<T>[] {
  const ids = new Set(goals.map((g) => g.id));
  const childrenOf = new Map<string, T[]>();
  for (const g of goals) {
    if (g.parent_id && ids.has(g.parent_id) && g.parent_id !== g.id) {
      const list = childrenOf.get(g.parent_id) ?? [];
      list.push(g);
      childrenOf.set(g.parent_id, list);
    }
  }
  const placed = new Set<string>();
  const grow = (goal: T, depth: number): TreeNode<T> => {
    placed.add(goal.id);
    const children = (childrenOf.get(goal.id) ?? [])
      .filter((c) => !placed.has(c.id))
      .map((c) => grow(c, depth + 1));
    return { goal, depth, children };
  };
  const roots: TreeNode<T>[] = [];
  for (const g of goals) {
    const isRoot = !g.parent_id || !ids.has(g.parent_id) || g.parent_id === g.id;
    if (isRoot && !placed.has(g.id)) roots.push(grow(g, 0));
  }
  for (const g of goals) if (!placed.has(g.id)) roots.push(grow(g, 0));
  return roots;
}

/** The tree flattened depth-first, as the tree view lists it. */
export function flattenTree<T>(roots: readonly TreeNode<T>[]): TreeNode<T>[] {
  const out: TreeNode<T>[] = [];
  const walk = (n: TreeNode<T>) => {
    out.push(n);
    n.children.forEach(walk);
  };
  roots.forEach(walk);
  return out;
}

/** Other goals of a strictly higher level under which `goal` may be moved. */
export function parentCandidates<T extends Node>(goals: readonly T[], goal: Node): T[] {
  return goals.filter(
    (g) =>
      g.id !== goal.id && isHigherLevel(g.level, goal.level) && checkMove(goals, goal.id, g.id).ok,
  );
}

/** Other goals of a strictly lower level, not yet children of `goal`, that may move under it. */
export function childCandidates<T extends Node>(goals: readonly T[], goal: Node): T[] {
  return goals.filter(
    (g) =>
      g.id !== goal.id &&
      g.parent_id !== goal.id &&
      isHigherLevel(goal.level, g.level) &&
      checkMove(goals, g.id, goal.id).ok,
  );
}
