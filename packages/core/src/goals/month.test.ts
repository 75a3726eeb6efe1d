import { describe, expect, it } from 'vitest';
import {
  isMonthKey,
  lastDayOfMonth,
  monthGoals,
  previousMonth,
  reviewChanges,
  reviewDecision,
  reviewNewTitles,
} from './month';
import type { Goal } from './model';

type G = Pick<Goal, 'id' | 'level' | 'due_date' | 'created_at'>;

describe('monthGoals', () => {
  const goals: G[] = [
    {
      id: 'due-jan',
      level: 'month',
      due_date: '2024-01-31',
      created_at: '2023-12-01T00:00:00.000Z',
    },
    {
      id: 'due-feb',
      level: 'month',
      due_date: '2024-02-01',
      created_at: '2024-01-10T00:00:00.000Z',
    },
    { id: 'utc-feb-1', level: 'month', due_date: null, created_at: '2024-01-31T21:30:00.000Z' },
    { id: 'utc-jan-31', level: 'month', due_date: null, created_at: '2024-01-31T23:30:00.000Z' },
    { id: 'ny-next-day', level: 'month', due_date: null, created_at: '2024-02-01T03:00:00.000Z' },
    {
      id: 'quarter',
      level: 'quarter',
      due_date: '2024-01-15',
      created_at: '2024-01-01T00:00:00.000Z',
    },
  ];

  it.each([
    ['UTC', '2024-01', ['due-jan', 'utc-feb-1', 'utc-jan-31']],
    ['UTC', '2024-02', ['due-feb', 'ny-next-day']],
    // 21:30Z and 23:30Z on 31 Jan are 1 Feb in Moscow (+3).
    ['Europe/Moscow', '2024-01', ['due-jan']],
    ['Europe/Moscow', '2024-02', ['due-feb', 'utc-feb-1', 'utc-jan-31', 'ny-next-day']],
    // 03:00Z on 1 Feb is still 31 Jan in New York (−5): created on 31 January local time.
    ['America/New_York', '2024-01', ['due-jan', 'utc-feb-1', 'utc-jan-31', 'ny-next-day']],
    ['America/New_York', '2024-02', ['due-feb']],
  ])('in %s, %s holds %j', (zone, month, ids) => {
    expect(monthGoals(goals, month, zone).map((x) => x.id)).toEqual(ids);
  });
});

describe('month arithmetic', () => {
  it.each([
    ['2024-02', '2024-01', '2024-02-29'],
    ['2023-02', '2023-01', '2023-02-28'],
    ['2100-02', '2100-01', '2100-02-28'],
    ['2024-01', '2023-12', '2024-01-31'],
    ['2024-04', '2024-03', '2024-04-30'],
    ['2024-12', '2024-11', '2024-12-31'],
  ])('%s: previous %s, last day %s', (month, prev, last) => {
    expect(previousMonth(month)).toBe(prev);
    expect(lastDayOfMonth(month)).toBe(last);
  });

  it.each([
    ['2024-01', true],
    ['2024-13', false],
    ['2024-1', false],
    ['', false],
    [null, false],
  ])('isMonthKey(%j) → %s', (v, ok) => {
    expect(isMonthKey(v)).toBe(ok);
  });
});

describe('reviewDecision', () => {
  it.each([
    [
      'first start: empty setting',
      '',
      '2024-03-15T10:00:00Z',
      'UTC',
      { kind: 'initialize', month: '2024-03' },
    ],
    [
      'a damaged value counts as empty',
      'март',
      '2024-03-15T10:00:00Z',
      'UTC',
      { kind: 'initialize', month: '2024-03' },
    ],
    ['same month', '2024-03', '2024-03-31T10:00:00Z', 'UTC', { kind: 'none' }],
    [
      'first start of the next month',
      '2024-03',
      '2024-04-01T00:10:00Z',
      'UTC',
      { kind: 'open', month: '2024-04', previous: '2024-03' },
    ],
    [
      'several months later: the previous month of now',
      '2023-11',
      '2024-02-10T00:00:00Z',
      'UTC',
      { kind: 'open', month: '2024-02', previous: '2024-01' },
    ],
    // 31 March 22:30Z is already 1 April in Moscow, still March in UTC.
    [
      'the local date decides the month',
      '2024-03',
      '2024-03-31T22:30:00Z',
      'Europe/Moscow',
      { kind: 'open', month: '2024-04', previous: '2024-03' },
    ],
    ['the same instant in UTC', '2024-03', '2024-03-31T22:30:00Z', 'UTC', { kind: 'none' }],
    [
      'a stored month in the future (clock moved back)',
      '2024-05',
      '2024-04-02T00:00:00Z',
      'UTC',
      { kind: 'none' },
    ],
  ] as const)('%s', (_what, stored, now, zone, decision) => {
    expect(reviewDecision(stored, now, zone, 1)).toEqual(decision);
  });

  it('waits for the review day', () => {
    expect(reviewDecision('2024-03', '2024-04-02T10:00:00Z', 'UTC', 3)).toEqual({ kind: 'none' });
    expect(reviewDecision('2024-03', '2024-04-03T10:00:00Z', 'UTC', 3).kind).toBe('open');
  });
});

describe('review steps', () => {
  it('turns choices into writes goal by goal, leaving goals without a choice', () => {
    expect(
      reviewChanges(
        ['a', 'b', 'c', 'd'],
        { a: 'done', b: 'carry', d: 'drop' },
        '2024-02',
        'Обзор месяца',
      ),
    ).toEqual([
      { id: 'a', kind: 'status', status: 'done' },
      { id: 'b', kind: 'due', due_date: '2024-02-29' },
      { id: 'd', kind: 'status', status: 'dropped', reason: 'Обзор месяца' },
    ]);
  });

  it('keeps non-empty trimmed titles among the first `limit` fields', () => {
    expect(reviewNewTitles([' a ', '', '  ', 'b', 'c', 'd'], 5)).toEqual(['a', 'b', 'c']);
    expect(reviewNewTitles(['1', '2', '3', '4', '5', '6'], 5)).toEqual(['1', '2', '3', '4', '5']);
  });
});
