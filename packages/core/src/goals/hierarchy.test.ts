import { describe, expect, it } from 'vitest';
import {
  buildGoalTree,
  checkMove,
  childCandidates,
  filterGoals,
  flattenTree,
  moveErrorText,
  parentCandidates,
  sortGoals,
} from './hierarchy';
import type { Goal, GoalLevel } from './model';

type G = Pick<Goal, 'id' | 'parent_id' | 'level'>;
const g = (id: string, level: GoalLevel, parent_id: string | null = null): G => ({
  id,
  level,
  parent_id,
});

// d1 ─ y1 ─ q1 ─ m1      y2 (root)      m2 (root)
const goals: G[] = [
  g('d1', 'decade'),
  g('y1', 'year', 'd1'),
  g('q1', 'quarter', 'y1'),
  g('m1', 'month', 'q1'),
  g('y2', 'year'),
  g('m2', 'month'),
  g('d2', 'decade'),
];

describe('checkMove', () => {
  it.each([
    ['a month goal directly under a long-term goal', 'm2', 'd1', { ok: true }],
    ['one level down', 'q1', 'y2', { ok: true }],
    ['to no parent', 'm1', null, { ok: true }],
    ['to no parent given as empty text', 'm1', '', { ok: true }],
    ['a year goal under a month goal', 'y2', 'm1', { ok: false, reason: 'level' }],
    ['under a goal of the same level', 'y1', 'y2', { ok: false, reason: 'level' }],
    ['under itself', 'q1', 'q1', { ok: false, reason: 'level' }],
    ['a missing goal', 'nope', 'd1', { ok: false, reason: 'not_found' }],
    ['a missing goal to no parent', 'nope', null, { ok: false, reason: 'not_found' }],
    ['under a missing parent', 'm2', 'nope', { ok: false, reason: 'not_found' }],
  ])('%s', (_what, id, parent, result) => {
    expect(checkMove(goals, id, parent)).toEqual(result);
  });

  it('refuses a goal under its own grandchild (cycle), whatever the levels say', () => {
    // Levels of synced or older data need not agree with the hierarchy; the walk still holds.
    const odd: G[] = [g('a', 'month'), g('b', 'quarter', 'a'), g('c', 'year', 'b')];
    expect(checkMove(odd, 'a', 'c')).toEqual({ ok: false, reason: 'cycle' });
  });

  it('ends the walk on a loop that does not contain the goal', () => {
    const looped: G[] = [g('x', 'decade', 'y'), g('y', 'decade', 'x'), g('m', 'month')];
    expect(checkMove(looped, 'm', 'x')).toEqual({ ok: true });
  });

  it('carries the reason code in the error text', () => {
    expect(moveErrorText('cycle')).toBe('Нельзя перенести цель: cycle');
  });
});

describe('link candidates', () => {
  it('offers as parents every strictly higher goal the move check allows', () => {
    expect(parentCandidates(goals, g('q1', 'quarter', 'y1')).map((x) => x.id)).toEqual([
      'd1',
      'y1',
      'y2',
      'd2',
    ]);
    expect(parentCandidates(goals, g('d1', 'decade'))).toEqual([]);
  });

  it('offers as children lower goals that are not children yet and would not make a loop', () => {
    expect(childCandidates(goals, g('y1', 'year', 'd1')).map((x) => x.id)).toEqual(['m1', 'm2']);
    expect(childCandidates(goals, g('d2', 'decade')).map((x) => x.id)).toEqual([
      'y1',
      'q1',
      'm1',
      'y2',
      'm2',
    ]);
    expect(childCandidates(goals, g('m2', 'month'))).toEqual([]);
  });
});

describe('sortGoals', () => {
  it('orders by sort, then created_at as text, keeping ties in place', () => {
    const rows = [
      { id: 'a', sort: 1, created_at: '2024-01-01T00:00:00.000Z' },
      { id: 'b', sort: 0, created_at: '2024-03-01T00:00:00.000Z' },
      { id: 'c', sort: 0, created_at: '2024-02-01T00:00:00.000Z' },
      { id: 'd', sort: 0, created_at: '2024-02-01T00:00:00.000Z' },
      { id: 'e', sort: -1, created_at: '2025-01-01T00:00:00.000Z' },
    ];
    expect(sortGoals(rows).map((r) => r.id)).toEqual(['e', 'c', 'd', 'b', 'a']);
  });
});

describe('filterGoals', () => {
  const rows = [
    { id: '1', status: 'active', area: 'health' },
    { id: '2', status: 'done', area: 'health' },
    { id: '3', status: 'active', area: 'finance' },
  ] as const;
  it.each([
    [{ status: 'active', area: 'all' }, ['1', '3']],
    [{ status: 'all', area: 'all' }, ['1', '2', '3']],
    [{ status: 'all', area: 'health' }, ['1', '2']],
    [{ status: 'done', area: 'finance' }, []],
  ] as const)('%j', (filter, ids) => {
    expect(filterGoals(rows, filter).map((r) => r.id)).toEqual(ids);
  });
});

describe('buildGoalTree', () => {
  const shape = (goalsIn: G[]) =>
    flattenTree(buildGoalTree(goalsIn)).map((n) => `${'  '.repeat(n.depth)}${n.goal.id}`);

  it('nests children under parents in the given order, indented by depth', () => {
    expect(shape(goals)).toEqual(['d1', '  y1', '    q1', '      m1', 'y2', 'm2', 'd2']);
  });

  it('makes a goal whose parent is filtered out a root (a done child of an active parent)', () => {
    const doneOnly = [g('q1', 'quarter', 'y1'), g('m1', 'month', 'q1'), g('m9', 'month', 'd1')];
    expect(shape(doneOnly)).toEqual(['q1', '  m1', 'm9']);
  });

  it('shows children of a deleted goal at top level once their parent_id is cleared', () => {
    expect(shape([g('a', 'year'), g('b', 'year')])).toEqual(['a', 'b']);
  });

  it('keeps goals caught in a parent loop instead of losing them', () => {
    expect(shape([g('x', 'year', 'y'), g('y', 'quarter', 'x'), g('z', 'month', 'z')])).toEqual([
      'z',
      'x',
      '  y',
    ]);
  });
});
