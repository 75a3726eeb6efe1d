import { describe, expect, it } from 'vitest';
import {
  areaChoices,
  GOAL_AREAS,
  isHigherLevel,
  levelsBelow,
  nextLevelDown,
  statusActions,
  type GoalLevel,
} from './model';

describe('levels', () => {
  it.each<[GoalLevel, GoalLevel, boolean]>([
    ['decade', 'year', true],
    ['decade', 'month', true],
    ['quarter', 'month', true],
    ['year', 'year', false],
    ['month', 'year', false],
  ])('%s higher than %s: %s', (a, b, higher) => {
    expect(isHigherLevel(a, b)).toBe(higher);
  });

  it.each<[GoalLevel | null, GoalLevel[], GoalLevel | null]>([
    [null, ['decade', 'year', 'quarter', 'month'], null],
    ['decade', ['year', 'quarter', 'month'], 'year'],
    ['quarter', ['month'], 'month'],
    ['month', [], null],
  ])('below %s: %j, next %s', (level, below, next) => {
    expect(levelsBelow(level)).toEqual(below);
    if (level) expect(nextLevelDown(level)).toBe(next);
  });
});

describe('areaChoices', () => {
  it('offers startup only to a record that already has it', () => {
    expect(areaChoices()).toEqual(GOAL_AREAS.filter((a) => a !== 'startup'));
    expect(areaChoices('health')).not.toContain('startup');
    expect(areaChoices('startup')).toEqual([...GOAL_AREAS]);
  });
});

describe('statusActions', () => {
  it.each([
    ['active', ['done', 'paused', 'dropped']],
    ['paused', ['active']],
    ['done', ['active']],
    ['dropped', ['active']],
  ] as const)('%s → %j', (status, next) => {
    expect(statusActions(status)).toEqual(next);
  });
});
