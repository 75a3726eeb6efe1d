import { describe, expect, it } from 'vitest';
import { addYears, smartAssessment } from './smart';
import type { Goal } from './model';

type SmartGoal = Parameters<typeof smartAssessment>[0];

const base: SmartGoal = {
  title: 'Пробежать 100 км за месяц',
  metric_unit: 'км',
  target_value: 100,
  achievable_confirmed: true,
  parent_id: 'q',
  level: 'month',
  due_date: '2026-04-01',
  created_at: '2026-03-01T09:00:00.000Z',
};

const check = (patch: Partial<SmartGoal>, parent: Pick<Goal, 'due_date'> | null = null) =>
  smartAssessment({ ...base, ...patch }, parent, 'UTC');

describe('smartAssessment', () => {
  it('passes a goal that meets every letter', () => {
    expect(Object.values(check({})).map((r) => r.state)).toEqual(Array(5).fill('pass'));
  });

  it.each<[string, Partial<SmartGoal>, string, string | null]>([
    ['S: 14 characters after trimming', { title: '  Бегать по утра  ' }, 'S', 'specific'],
    ['S: 15 characters pass', { title: 'Бегать по утрам' }, 'S', null],
    [
      'S: only vague words, however long',
      { title: 'Начать   лучше, стать больше' },
      'S',
      'specific',
    ],
    ['S: ё read as е among vague words', { title: 'как-нибудь лучше, больше' }, 'S', 'specific'],
    ['S: one real word among vague ones', { title: 'Начать лучше бегать' }, 'S', null],
    ['M: no unit', { metric_unit: '  ' }, 'M', 'measurable'],
    ['M: no target', { target_value: null }, 'M', 'measurable'],
    ['A: not confirmed is unknown', { achievable_confirmed: false }, 'A', 'achievable'],
    ['R: a month goal without a parent', { parent_id: null }, 'R', 'relevant'],
    [
      'R: a year goal needs no parent',
      { parent_id: null, level: 'year', due_date: '2026-12-31' },
      'R',
      null,
    ],
    ['T: no due date', { due_date: null }, 'T', 'time_missing'],
    ['T: due before the creation day', { due_date: '2026-02-28' }, 'T', 'time_past'],
    ['T: month span 31 passes', { due_date: '2026-04-01' }, 'T', null],
    ['T: month span 32 fails', { due_date: '2026-04-02' }, 'T', 'time_window_month'],
    [
      'T: quarter span 93 fails',
      { level: 'quarter', due_date: '2026-06-02' },
      'T',
      'time_window_quarter',
    ],
    ['T: year span 366 passes', { level: 'year', due_date: '2027-03-02' }, 'T', null],
    ['T: year span 367 fails', { level: 'year', due_date: '2027-03-03' }, 'T', 'time_window_year'],
    [
      'T: decade under a year fails',
      { level: 'decade', due_date: '2027-02-28' },
      'T',
      'time_window_decade',
    ],
    ['T: decade of one year passes', { level: 'decade', due_date: '2027-03-01' }, 'T', null],
    ['T: decade of ten years passes', { level: 'decade', due_date: '2036-03-01' }, 'T', null],
    [
      'T: decade past ten years fails',
      { level: 'decade', due_date: '2036-03-02' },
      'T',
      'time_window_decade',
    ],
  ])('%s', (_what, patch, letter, hint) => {
    const r = check(patch)[letter as 'S'];
    expect(r.hint).toBe(hint);
    expect(r.state).toBe(hint === null ? 'pass' : letter === 'A' ? 'unknown' : 'fail');
  });

  it('T: a due date after the parent fails; on the same day passes', () => {
    expect(check({}, { due_date: '2026-03-31' }).T.hint).toBe('time_after_parent');
    expect(check({}, { due_date: '2026-04-01' }).T.state).toBe('pass');
    expect(check({}, { due_date: null }).T.state).toBe('pass');
  });

  it('T: the start is the local creation day', () => {
    // 23:30 UTC on 1 March is 2 March in Warsaw: due 2 April is then a span of 31.
    const late = { ...base, created_at: '2026-03-01T23:30:00.000Z', due_date: '2026-04-02' };
    expect(smartAssessment(late, null, 'Europe/Warsaw').T.state).toBe('pass');
    expect(smartAssessment(late, null, 'UTC').T.hint).toBe('time_window_month');
  });
});

describe('addYears', () => {
  it.each([
    ['2024-02-29', 1, '2025-02-28'],
    ['2024-02-29', 4, '2028-02-29'],
    ['2026-03-01', 10, '2036-03-01'],
  ])('%s + %s', (date, n, out) => {
    expect(addYears(date, n)).toBe(out);
  });
});
