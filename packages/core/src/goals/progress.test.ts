import { describe, expect, it } from 'vitest';
import { NEW_GOAL_DEFAULTS, type Goal } from './model';
import { goalProgressMap, linearPosition } from './progress';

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
