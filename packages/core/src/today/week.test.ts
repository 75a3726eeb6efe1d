import { describe, expect, it } from 'vitest';
import { doneKey, type Occurrence } from '../calendar/model';
import { makeEvent } from '../calendar/test-events';
import type { HabitSchedule } from '../habits/model';
import {
  countDoneInWeek,
  doneGoalMinutes,
  meanMood,
  weekBounds,
  weekHabitsPercent,
  weekWeight,
} from './week';

const ZONE = 'Europe/Warsaw';

describe('week bounds', () => {
  it.each([
    // A week across the month end and the autumn change: 7 × 24 h + 1 h.
    ['2026-10-26', ZONE, '2026-10-25T23:00:00.000Z', '2026-11-01T23:00:00.000Z'],
    ['2026-10-19', ZONE, '2026-10-18T22:00:00.000Z', '2026-10-25T23:00:00.000Z'],
    ['2026-03-23', ZONE, '2026-03-22T23:00:00.000Z', '2026-03-29T22:00:00.000Z'],
  ])('%s in %s', (monday, zone, from, to) => {
    const [f, t] = weekBounds(monday, zone);
    expect([new Date(f).toISOString(), new Date(t).toISOString()]).toEqual([from, to]);
  });
});

describe('tasks done in a week', () => {
  it.each([
    // [case, completion, Monday, counted]
    ['Sunday 23:30 local counts', '2026-06-14T21:30:00Z', '2026-06-08', 1],
    ['Monday 00:30 local is the next week', '2026-06-14T22:30:00Z', '2026-06-08', 0],
    ['Monday 00:30 local counts for its own week', '2026-06-14T22:30:00Z', '2026-06-15', 1],
    ['three weeks ago counts in that week', '2026-05-20T10:00:00Z', '2026-05-18', 1],
    ['a week across the month end', '2026-07-01T10:00:00Z', '2026-06-29', 1],
    ['no completion instant', null, '2026-06-08', 0],
  ] as const)('%s', (_name, at, monday, n) => {
    expect(countDoneInWeek([at], monday, ZONE)).toBe(n);
  });
});

describe('habits kept', () => {
  const daily: HabitSchedule = { type: 'daily' };
  const weekly: HabitSchedule = { type: 'times_per_week', times: 3 };
  const weekdays: HabitSchedule = { type: 'weekdays', days: [1, 3] };
  const ticks = (...days: string[]) => new Set(days);
  it.each([
    ['nothing expected', [], null],
    [
      'a weekly count of three ticked three times: 3 of 7',
      [{ schedule: weekly, ticks: ticks('2026-06-08', '2026-06-10', '2026-06-12') }],
      43,
    ],
    [
      'a weekday habit counts its days only',
      [{ schedule: weekdays, ticks: ticks('2026-06-08', '2026-06-09') }],
      50,
    ],
    [
      'ticks outside the week do not count',
      [{ schedule: daily, ticks: ticks('2026-06-07', '2026-06-15') }],
      0,
    ],
  ] as const)('%s', (_name, habits, pct) => {
    expect(weekHabitsPercent(habits as never, '2026-06-08')).toBe(pct);
  });
});

describe('weight and mood', () => {
  it.each([
    ['both weights', 80.26, 81, { kind: 'change', kg: -0.7 }],
    ['a gain', 81.05, 80.5, { kind: 'change', kg: 0.6 }],
    ['one weigh-in only', 80, null, { kind: 'last', kg: 80 }],
    ['no weigh-in', null, 80, null],
  ] as const)('%s', (_name, sunday, before, expected) => {
    expect(weekWeight(sunday, before)).toEqual(expected);
  });

  it('averages the daily means to one decimal', () => {
    expect(meanMood([4.5, 3, 4])).toBe(3.8);
    expect(meanMood([])).toBeNull();
  });
});

describe('time on goals of a week', () => {
  const occ = (id: string, goal: string | null, start: string, end: string): Occurrence => ({
    event: makeEvent({
      id,
      goal_id: goal,
      goal_weight: goal ? 2 : 0,
      start_utc: start,
      end_utc: end,
    }),
    key: start,
    allDay: false,
    start,
    end,
    recurring: false,
  });
  const [from, to] = weekBounds('2026-06-08', ZONE);
  const list = [
    occ('a', 'g1', '2026-06-09T08:00:00.000Z', '2026-06-09T09:00:00.000Z'),
    occ('b', 'g1', '2026-06-09T08:30:00.000Z', '2026-06-09T09:30:00.000Z'),
    occ('c', 'g2', '2026-06-10T08:00:00.000Z', '2026-06-10T10:00:00.000Z'),
    occ('d', 'g3', '2026-06-11T08:00:00.000Z', '2026-06-11T09:00:00.000Z'),
    occ('e', 'gone', '2026-06-11T10:00:00.000Z', '2026-06-11T11:00:00.000Z'),
    occ('f', 'g1', '2026-06-14T21:30:00.000Z', '2026-06-14T23:00:00.000Z'),
  ];
  const done = new Set(
    ['a', 'b', 'c', 'e', 'f'].map((id) => doneKey(id, list.find((o) => o.event.id === id)!.key)),
  );

  it('counts ticked occurrences only, per own goal, merged and clipped to the week', () => {
    expect(doneGoalMinutes(list, done, from, to, new Set(['g1', 'g2', 'g3']))).toEqual([
      { goal_id: 'g1', minutes: 120 },
      { goal_id: 'g2', minutes: 120 },
    ]);
  });

  it('a planned but unticked week shows no time', () => {
    expect(doneGoalMinutes(list, new Set(), from, to, new Set(['g1', 'g2', 'g3']))).toEqual([]);
  });
});
