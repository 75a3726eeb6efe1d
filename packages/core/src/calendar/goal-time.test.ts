import { describe, expect, it } from 'vitest';
import { expandEvents } from './expand';
import {
  dayStats,
  goalPanelPeriods,
  mergedMinutes,
  minutesPerGoal,
  overloadMinutes,
  periodStats,
} from './goal-time';
import { doneKey, type CalendarEvent } from './model';
import { makeEvent } from './test-events';

const ms = (iso: string) => Date.parse(iso);
const timed = (id: string, start: string, end: string, more: Partial<CalendarEvent> = {}) =>
  makeEvent({ id, start_utc: start, end_utc: end, ...more });
const occurrences = (events: CalendarEvent[]) =>
  expandEvents(events, ms('2025-01-01T00:00:00Z'), ms('2026-01-01T00:00:00Z'));

describe('mergedMinutes', () => {
  it.each([
    ['empty', [], 0],
    [
      'overlapping counted once',
      [
        [0, 60],
        [30, 90],
      ],
      90,
    ],
    [
      'touching merged',
      [
        [0, 60],
        [60, 120],
      ],
      120,
    ],
    [
      'contained',
      [
        [0, 120],
        [30, 60],
      ],
      120,
    ],
    [
      'empty and reversed ones dropped',
      [
        [10, 10],
        [50, 20],
        [0, 30],
      ],
      30,
    ],
    ['rounded to whole minutes', [[0, 30.5]], 31],
  ] as const)('%s', (_what, intervals, expected) => {
    const minutes = intervals.map(([s, e]) => [s * 60_000, e * 60_000] as const);
    expect(mergedMinutes(minutes)).toBe(expected);
  });
});

describe('periodStats', () => {
  it('clips to any period, e.g. a week', () => {
    const occ = occurrences([
      timed('a', '2025-05-04T23:00:00.000Z', '2025-05-05T01:00:00.000Z', {
        goal_weight: 2,
        goal_id: 'g',
      }),
      timed('b', '2025-05-07T10:00:00.000Z', '2025-05-07T10:30:00.000Z', {
        goal_weight: 1,
        goal_id: 'g',
      }),
    ]);
    expect(periodStats(occ, ms('2025-05-05T00:00:00Z'), ms('2025-05-12T00:00:00Z'))).toMatchObject({
      planned_min: 90,
      goal_min: 90,
      direct_min: 60,
    });
  });
});

describe('dayStats', () => {
  it('two overlapping linked events give 90 goal minutes, not 120', () => {
    const occ = occurrences([
      timed('a', '2025-05-05T10:00:00.000Z', '2025-05-05T11:00:00.000Z', {
        goal_id: 'g',
        goal_weight: 1,
      }),
      timed('b', '2025-05-05T10:30:00.000Z', '2025-05-05T11:30:00.000Z', {
        goal_id: 'g',
        goal_weight: 2,
      }),
      timed('c', '2025-05-05T14:00:00.000Z', '2025-05-05T14:30:00.000Z'),
      makeEvent({ id: 'd', start_date: '2025-05-05' }),
    ]);
    const done = new Set([doneKey('c', '2025-05-05T14:00:00.000Z')]);
    expect(dayStats(occ, '2025-05-05', 'UTC', done)).toEqual({
      planned_min: 120,
      goal_min: 90,
      direct_min: 60,
      share: 0.75,
      done: { planned_min: 30, goal_min: 0, direct_min: 0, share: 0 },
    });
  });

  it('an event from 23:00 to 01:00 counts 60 minutes on each local day', () => {
    const occ = occurrences([
      timed('n', '2025-05-05T21:00:00.000Z', '2025-05-05T23:00:00.000Z', {
        goal_id: 'g',
        goal_weight: 2,
      }),
    ]);
    // 23:00–01:00 in Warsaw (UTC+2 in May).
    for (const d of ['2025-05-05', '2025-05-06']) {
      expect(dayStats(occ, d, 'Europe/Warsaw')).toMatchObject({ planned_min: 60, goal_min: 60 });
    }
    expect(dayStats([], '2025-05-05', 'UTC').share).toBe(0);
  });
});

describe('minutesPerGoal', () => {
  it('counts linked time for the goal and every ancestor, stopping at a loop', () => {
    const goals = [
      { id: 'month', parent_id: 'quarter' },
      { id: 'quarter', parent_id: 'year' },
      { id: 'year', parent_id: 'month' },
      { id: 'other', parent_id: null },
    ];
    const occ = occurrences([
      timed('a', '2025-05-05T10:00:00.000Z', '2025-05-05T11:00:00.000Z', {
        goal_id: 'month',
        goal_weight: 1,
      }),
      timed('b', '2025-05-05T10:30:00.000Z', '2025-05-05T12:00:00.000Z', {
        goal_id: 'quarter',
        goal_weight: 2,
      }),
      timed('c', '2025-05-05T13:00:00.000Z', '2025-05-05T14:00:00.000Z', {
        goal_id: 'other',
        goal_weight: 0,
      }),
      timed('d', '2025-05-11T23:30:00.000Z', '2025-05-12T00:30:00.000Z', {
        goal_id: 'other',
        goal_weight: 2,
      }),
    ]);
    const { week } = goalPanelPeriods('2025-05-07', 'UTC');
    expect(Object.fromEntries(minutesPerGoal(occ, ...week, goals))).toEqual({
      month: 120,
      quarter: 120,
      year: 120,
      other: 30,
    });
  });

  it('without goals counts each occurrence for its own goal only', () => {
    const occ = occurrences([
      timed('a', '2025-05-05T10:00:00.000Z', '2025-05-05T11:00:00.000Z', {
        goal_id: 'month',
        goal_weight: 1,
      }),
    ]);
    const minutes = minutesPerGoal(occ, ms('2025-05-05T00:00:00Z'), ms('2025-05-06T00:00:00Z'));
    expect(Object.fromEntries(minutes)).toEqual({ month: 60 });
  });

  // The panel's month is the 31 days from local midnight of the first, so a shorter month takes
  // in the first days of the next; the ends are local midnights even across a clock change.
  it.each([
    [
      'February of a leap year',
      '2024-02-10',
      'Europe/Warsaw',
      '2024-01-31T23:00',
      '2024-03-02T23:00',
    ],
    [
      'February of a common year',
      '2026-02-28',
      'Europe/Warsaw',
      '2026-01-31T23:00',
      '2026-03-03T23:00',
    ],
    [
      'March, into summer time',
      '2026-03-31',
      'Europe/Warsaw',
      '2026-02-28T23:00',
      '2026-03-31T22:00',
    ],
    [
      'October, out of summer time',
      '2026-10-01',
      'Europe/Warsaw',
      '2026-09-30T22:00',
      '2026-10-31T23:00',
    ],
    [
      'a 30-day month west of UTC',
      '2026-04-30',
      'America/New_York',
      '2026-04-01T04:00',
      '2026-05-02T04:00',
    ],
    ['December, into the next year', '2026-12-14', 'UTC', '2026-12-01T00:00', '2027-01-01T00:00'],
  ])('the panel month of %s', (_name, today, zone, from, to) => {
    const { month } = goalPanelPeriods(today, zone);
    expect(month.map((t) => new Date(t).toISOString().slice(0, 16))).toEqual([from, to]);
  });

  it('the panel periods: Monday to Sunday, and 31 days from the first of the month', () => {
    const p = goalPanelPeriods('2025-02-12', 'Europe/Warsaw');
    expect(p.week.map((t) => new Date(t).toISOString())).toEqual([
      '2025-02-09T23:00:00.000Z',
      '2025-02-16T23:00:00.000Z',
    ]);
    expect(p.month.map((t) => new Date(t).toISOString())).toEqual([
      '2025-01-31T23:00:00.000Z',
      '2025-03-03T23:00:00.000Z',
    ]);
  });
});

describe('overloadMinutes', () => {
  it.each([
    [600, 8, 120],
    [300, 8, 0],
    [600, 0, 0],
    [600, -1, 0],
    [500.4, 8, 20],
  ])('%d planned with a norm of %d h → %d', (planned, hours, expected) => {
    expect(overloadMinutes(planned, hours)).toBe(expected);
  });
});
