import { describe, expect, it } from 'vitest';
import { NEW_GOAL_DEFAULTS, type Goal } from './model';
import { goalProgressMap, linearPosition, typeProgressMap } from './progress';

const goal = (id: string, patch: Partial<Goal> = {}) => ({ ...NEW_GOAL_DEFAULTS, id, ...patch });

describe('goalProgressMap', () => {
  it.each<[string, ReturnType<typeof goal>[], number]>([
    ['auto without children', [goal('p')], 0],
    [
      'auto with one done and one active child at 40',
      [
        goal('p'),
        goal('a', { parent_id: 'p', status: 'done' }),
        goal('b', { parent_id: 'p', progress_mode: 'manual', progress_manual: 40 }),
      ],
      70,
    ],
    [
      'auto ignores paused and dropped children',
      [
        goal('p'),
        goal('a', {
          parent_id: 'p',
          status: 'paused',
          progress_mode: 'manual',
          progress_manual: 90,
        }),
        goal('b', { parent_id: 'p', status: 'dropped' }),
      ],
      0,
    ],
    ['manual clamps', [goal('p', { progress_mode: 'manual', progress_manual: 130 })], 100],
    ['manual null counts 0', [goal('p', { progress_mode: 'manual' })], 0],
    [
      'linked, a goal that goes down',
      [
        goal('p', {
          progress_mode: 'linked',
          start_value: 90,
          target_value: 80,
          current_value: 85,
        }),
      ],
      50,
    ],
    ['boolean done', [goal('p', { goal_type: 'boolean', status: 'done' })], 100],
    [
      'a parent loop counts 0 where it closes',
      [goal('p', { parent_id: 'q' }), goal('q', { parent_id: 'p' })],
      0,
    ],
  ])('%s', (_what, goals, value) => {
    expect(goalProgressMap(goals).get('p')).toBeCloseTo(value, 6);
  });

  it('takes fixed values first', () => {
    const goals = [goal('p'), goal('m', { parent_id: 'p', goal_type: 'milestones' })];
    expect(goalProgressMap(goals, new Map([['m', 50]])).get('p')).toBe(50);
  });
});

describe('linearPosition', () => {
  it.each<[number | null, number | null, number | null, number]>([
    [5, 0, 10, 50],
    [15, 0, 10, 100],
    [-5, 0, 10, 0],
    [null, 0, 10, 0],
    [5, 5, 5, 0],
  ])('%s between %s and %s → %s', (c, s, t, v) => {
    expect(linearPosition(c, s, t)).toBe(v);
  });
});

describe('typeProgressMap', () => {
  const at = (id: string, patch: Partial<Goal>) => ({
    ...goal(id, patch),
    created_at: patch.created_at ?? '2026-03-01T10:00:00.000Z',
  });
  const sides = {
    values: [
      { goal_id: 't', value: 30 },
      { goal_id: 't', value: 25.5 },
      { goal_id: 'a', value: 7 },
      { goal_id: 'a', value: 7 },
      { goal_id: 'z', value: 50 },
    ],
    milestones: [
      { goal_id: 'm', done: 1 },
      { goal_id: 'm', done: 0 },
      { goal_id: 'm', done: 0 },
      { goal_id: 'm', done: 1 },
    ],
    ticks: [
      // Created at 23:30 UTC on 28 Feb: already 1 March in Warsaw, so the 28th does not count.
      { goal_id: 'h', date: '2026-02-28' },
      { goal_id: 'h', date: '2026-03-01' },
      { goal_id: 'h', date: '2026-03-02' },
    ],
  };
  it.each<[string, ReturnType<typeof at>, number]>([
    [
      'target: sum of values over the target',
      at('t', { goal_type: 'target', target_value: 100 }),
      55.5,
    ],
    ['target above its target clamps', at('t', { goal_type: 'target', target_value: 50 }), 100],
    ['target with target 0 is 0', at('z', { goal_type: 'target', target_value: 0 }), 0],
    ['target without a target is 0', at('z', { goal_type: 'target' }), 0],
    [
      'average going down: the mean between start and target',
      at('a', { goal_type: 'average', start_value: 8, target_value: 6 }),
      50,
    ],
    [
      'average without a start: mean over target',
      at('a', { goal_type: 'average', target_value: 6 }),
      100,
    ],
    [
      'average going up: mean over target',
      at('a', { goal_type: 'average', start_value: 5, target_value: 14 }),
      50,
    ],
    ['average without values is 0', at('none', { goal_type: 'average', target_value: 6 }), 0],
    ['milestones: share done', at('m', { goal_type: 'milestones' }), 50],
    ['milestones without steps is 0', at('none', { goal_type: 'milestones' }), 0],
    [
      'habit counts ticks from the local creation day',
      at('h', { goal_type: 'habit', target_value: 4, created_at: '2026-02-28T23:30:00.000Z' }),
      50,
    ],
    ['boolean done', at('b', { goal_type: 'boolean', status: 'done' }), 100],
    ['boolean not done', at('b', { goal_type: 'boolean', status: 'active' }), 0],
  ])('%s', (_what, g, value) => {
    expect(typeProgressMap([g], sides, 'Europe/Warsaw').get(g.id)).toBeCloseTo(value, 6);
  });

  it('leaves classic goals to their mode and rolls special children up', () => {
    const goals = [
      at('p', {}),
      at('m', { parent_id: 'p', goal_type: 'milestones' }),
      at('b', { parent_id: 'p', goal_type: 'boolean', status: 'done' }),
    ];
    const fixed = typeProgressMap(goals, sides, 'UTC');
    expect(fixed.has('p')).toBe(false);
    // The done child counts 100 by its status, the milestone child 50.
    expect(goalProgressMap(goals, fixed).get('p')).toBe(75);
  });
});
