import { describe, expect, it } from 'vitest';
import { addDays } from '../tasks/days';
import type { Habit } from './model';
import { habitStats, type HabitStats } from './stats';

// A Wednesday; its week runs from Monday 2026-03-09 to Sunday 2026-03-15.
const TODAY = '2026-03-11';
const day = (offset: number) => addDays(TODAY, offset);
/** Dates from `from` to `to` days relative to today, both included, minus `except`. */
function range(from: number, to: number, except: number[] = []): string[] {
  const out: string[] = [];
  for (let i = from; i <= to; i += 1) if (!except.includes(i)) out.push(day(i));
  return out;
}

type H = Pick<Habit, 'schedule_type' | 'schedule_json' | 'created_at'>;
const daily = (createdOffset: number): H => ({
  schedule_type: 'daily',
  schedule_json: null,
  created_at: `${day(createdOffset)}T08:00:00.000Z`,
});
const weekdays = (createdOffset: number, days: number[]): H => ({
  ...daily(createdOffset),
  schedule_type: 'weekdays',
  schedule_json: JSON.stringify(days),
});
const weekly = (createdOffset: number, json: string | null = '{"times":3}'): H => ({
  ...daily(createdOffset),
  schedule_type: 'times_per_week',
  schedule_json: json,
});

describe('daily and weekday streaks', () => {
  it.each<[string, H, string[], Partial<HabitStats>]>([
    [
      'ten days, all ticked but the day before yesterday: 9, the freeze used this week',
      daily(-10),
      range(-10, -1, [-2]),
      { streak: 9, frozenThisWeek: true, comeBack: false },
    ],
    [
      'two misses in one week: only the ticked days after the older one count',
      daily(-20),
      range(-20, -1, [-8, -6]),
      { streak: 6, frozenThisWeek: false },
    ],
    [
      // Sunday 03-08 and Monday 03-09 lie in different Monday-start weeks.
      'a miss on Sunday and one on Monday are forgiven once each',
      daily(-20),
      range(-20, -1, [-3, -2]),
      { streak: 18, frozenThisWeek: true },
    ],
    [
      'a second miss in the week of the Sunday stops the walk',
      daily(-20),
      range(-20, -1, [-9, -3, -2]),
      { streak: 6, frozenThisWeek: true },
    ],
    [
      'ticked yesterday, not yet today: yesterday streak, no hint',
      daily(-5),
      range(-5, -1),
      { streak: 5, comeBack: false, frozenThisWeek: false },
    ],
    [
      'missed yesterday, not yet today: the hint',
      daily(-5),
      range(-5, -2),
      { streak: 4, comeBack: true, frozenThisWeek: true },
    ],
    [
      'ticked today after a miss yesterday: no hint',
      daily(-5),
      [...range(-5, -2), TODAY],
      { streak: 5, comeBack: false },
    ],
    ['nothing ticked: no streak and no hint', daily(-3), [], { streak: 0, comeBack: false }],
    [
      'created today, not ticked',
      daily(0),
      [],
      { streak: 0, comeBack: false, frozenThisWeek: false },
    ],
    ['created today, ticked', daily(0), [TODAY], { streak: 1 }],
    [
      'ticks before the first day do not count',
      daily(-1),
      range(-6, 0),
      { streak: 2, frozenThisWeek: false },
    ],
    [
      'Monday-Wednesday-Friday is not broken by Tuesdays and Thursdays',
      weekdays(-16, [1, 3, 5]),
      [day(-16), day(-14), day(-12), day(-9), day(-7), day(-5), day(-2)],
      { streak: 7, comeBack: false, frozenThisWeek: false },
    ],
    [
      'Monday-Wednesday-Friday, Monday missed: the hint on Wednesday',
      weekdays(-16, [1, 3, 5]),
      [day(-16), day(-14), day(-12), day(-9), day(-7), day(-5)],
      { streak: 6, comeBack: true, frozenThisWeek: true },
    ],
    [
      'today not scheduled: no hint',
      weekdays(-16, [1, 5]),
      [day(-16), day(-12), day(-9)],
      { streak: 3, comeBack: false, frozenThisWeek: true },
    ],
    ['a damaged weekday list schedules nothing', weekdays(-5, []), range(-5, 0), { streak: 0 }],
  ])('%s', (_what, habit, ticks, expected) => {
    expect(habitStats(habit, new Set(ticks), TODAY)).toMatchObject(expected);
  });

  it('reads the first day as the UTC date of creation', () => {
    // 23:30 UTC on the 10th is already the 11th in Moscow; the 10th still counts.
    const habit = { ...daily(0), created_at: '2026-03-10T23:30:00.000Z' };
    expect(habitStats(habit, new Set([day(-1), TODAY]), TODAY).streak).toBe(2);
  });

  it('follows a streak back at most 3660 days', () => {
    const ticks = new Set(range(-4000, 0));
    expect(habitStats(daily(-4000), ticks, TODAY).streak).toBe(3660);
  });
});

describe('rate30 of daily and weekday habits', () => {
  it.each<[string, H, string[], number]>([
    ['created today, unticked', daily(0), [], 0],
    ['created today, ticked', daily(0), [TODAY], 1],
    ['today unticked is skipped', daily(-1), [day(-1)], 1],
    [
      '15 of the 29 days before today',
      daily(-40),
      range(-29, -1).filter((_, i) => i % 2 === 0),
      15 / 29,
    ],
    ['today ticked counts', daily(-40), range(-29, 0), 1],
    ['only the 30 days ending today', daily(-40), range(-40, -30), 0],
    ['from the first day on', daily(-3), range(-3, -2), 2 / 3],
    // 30 days ending Wednesday 03-11 hold 13 Mondays and Fridays before today.
    ['scheduled days only', weekdays(-60, [1, 5]), [day(-2), day(-9)], 2 / 8],
    ['nothing scheduled', weekdays(-60, []), range(-5, 0), 0],
  ])('%s', (_what, habit, ticks, rate) => {
    expect(habitStats(habit, new Set(ticks), TODAY).rate30).toBeCloseTo(rate, 9);
  });
});

describe('weekly-count habits', () => {
  it.each<[string, H, string[], Partial<HabitStats>]>([
    [
      'created 14 days ago with 4 ticks: 4 of round(3 × 15 / 7) = 6',
      weekly(-14),
      [day(-13), day(-10), day(-5), day(-1)],
      { rate30: 4 / 6 },
    ],
    ['created today, no tick: expected at least 1', weekly(0), [], { rate30: 0, streak: 0 }],
    ['created today, one tick', weekly(0), [TODAY], { rate30: 1, streak: 0, weekDone: 1 }],
    ['rate capped at 1', weekly(-14), range(-13, 0), { rate30: 1 }],
    ['ticks before the first day do not count', weekly(-2), range(-10, -3), { rate30: 0 }],
    [
      'three in each of the last two full weeks and one this week: 2 weeks',
      weekly(-30),
      [day(-16), day(-15), day(-10), day(-8), day(-6), day(-3), day(-1)],
      { streak: 2, weekDone: 1, frozenThisWeek: false, comeBack: false },
    ],
    [
      'once this week reaches three: 3 weeks',
      weekly(-30),
      [day(-16), day(-15), day(-10), day(-8), day(-6), day(-3), day(-2), day(-1), TODAY],
      { streak: 3, weekDone: 3 },
    ],
    [
      'a short week stops the count',
      weekly(-30),
      [day(-24), day(-23), day(-22), day(-16), day(-8), day(-6), day(-3)],
      { streak: 1, weekDone: 0 },
    ],
    [
      // Created Wednesday 02-25: its week from Monday 02-23 counts, the week before does not.
      'counts back to the week of the first day, not before',
      weekly(-14),
      [day(-21), day(-20), day(-19), day(-16), day(-15), day(-14), day(-8), day(-7), day(-6)],
      { streak: 2 },
    ],
    [
      'a damaged count reads as 3',
      weekly(-30, '{"times": 9}'),
      [day(-8), day(-7), day(-6)],
      { streak: 1 },
    ],
  ])('%s', (_what, habit, ticks, expected) => {
    const stats = habitStats(habit, new Set(ticks), TODAY);
    expect({ ...stats, rate30: Number(stats.rate30.toFixed(9)) }).toMatchObject({
      ...expected,
      ...(expected.rate30 === undefined ? {} : { rate30: Number(expected.rate30.toFixed(9)) }),
    });
  });
});
