import { describe, expect, it } from 'vitest';
import { habitGoalTicks, habitReminderDates } from './links';

describe('habitGoalTicks', () => {
  const rows = [
    { goal_id: 'g', date: '2026-03-09', goal_created_at: '2026-03-09T15:00:00.000Z' },
    { goal_id: 'g', date: '2026-03-10', goal_created_at: '2026-03-09T15:00:00.000Z' },
    { goal_id: 'g', date: '2026-03-11', goal_created_at: '2026-03-09T15:00:00.000Z' },
    { goal_id: 'h', date: '2026-03-01', goal_created_at: '2026-03-05T10:00:00.000Z' },
    { goal_id: 'h', date: '2026-03-05', goal_created_at: '2026-03-05T10:00:00.000Z' },
  ];
  it.each([
    // 15:00 UTC on the 9th is already the 10th in Vladivostok.
    ['UTC', { g: 3, h: 1 }],
    ['Asia/Vladivostok', { g: 2, h: 1 }],
  ])('counts ticks from the local day the goal was made (%s)', (zone, counts) => {
    expect(Object.fromEntries(habitGoalTicks(rows, zone))).toEqual(counts);
  });
});

describe('habitReminderDates', () => {
  it('lists the next seven days that are due and not ticked, today first', () => {
    // Wednesday 2026-03-11, ticked today.
    expect(
      habitReminderDates(
        { type: 'weekdays', days: [1, 3, 5] },
        new Set(['2026-03-11']),
        '2026-03-11',
      ),
    ).toEqual(['2026-03-13', '2026-03-16']);
    expect(habitReminderDates({ type: 'daily' }, new Set(['2026-03-12']), '2026-03-11')).toEqual([
      '2026-03-11',
      '2026-03-13',
      '2026-03-14',
      '2026-03-15',
      '2026-03-16',
      '2026-03-17',
    ]);
  });
});
