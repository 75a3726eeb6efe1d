import { describe, expect, it } from 'vitest';
import type { Goal } from '../goals/model';
import { areaChips, filterByArea, goalChoices } from './choices';

type G = Pick<Goal, 'id' | 'level' | 'title' | 'status'>;
const g = (
  id: string,
  level: Goal['level'],
  title: string,
  status: Goal['status'] = 'active',
): G => ({
  id,
  level,
  title,
  status,
});

describe('goalChoices', () => {
  const goals = [
    g('d', 'decade', 'Дом'),
    g('y', 'year', 'Бег'),
    g('m2', 'month', 'Яблоки'),
    g('q', 'quarter', 'Английский'),
    g('m1', 'month', 'Ёлка'),
    g('p', 'month', 'Пауза', 'paused'),
    g('x', 'year', 'Готово', 'done'),
  ];
  it('offers active goals by level from month up, then by title', () => {
    expect(goalChoices(goals).map((c) => c.id)).toEqual(['m1', 'm2', 'q', 'y', 'd']);
  });
  it('keeps the goal a task is linked to, whatever its status', () => {
    expect(goalChoices(goals, 'p').map((c) => c.id)).toEqual(['m1', 'p', 'm2', 'q', 'y', 'd']);
    expect(goalChoices(goals, 'missing')).toHaveLength(5);
  });
});

describe('area chips and filter', () => {
  const tasks = [{ area: 'finance' as const }, { area: null }, { area: 'health' as const }];
  it('lists the areas that occur in area order, then "none"', () => {
    expect(areaChips(tasks)).toEqual(['all', 'health', 'finance', 'none']);
    expect(areaChips([{ area: 'career' }])).toEqual(['all', 'career']);
    expect(areaChips([])).toEqual([]);
  });
  it.each([
    ['all', 3],
    ['none', 1],
    ['health', 1],
    ['career', 0],
  ] as const)('%s keeps %i', (filter, n) => {
    expect(filterByArea(tasks, filter)).toHaveLength(n);
  });
});
