import { describe, expect, it } from 'vitest';
import { addDays } from '../tasks/days';
import {
  derivedMoodLinks,
  goalEventDayTags,
  habitDayTags,
  median,
  mergeDayTags,
  readDerivedTag,
  spendingDayTags,
  taskDayTags,
  workoutDayTags,
} from './derived-tags';

const obj = (m: Map<string, string[]>) => Object.fromEntries(m);

describe('derived day tags', () => {
  it('each provider maps its rows to tags per day', () => {
    expect(
      obj(
        habitDayTags([
          { habit_id: 'h1', date: '2026-03-01', done: 1 },
          { habit_id: 'h2', date: '2026-03-01', done: 0 },
          { habit_id: 'h1', date: '2026-03-02', done: true },
        ]),
      ),
    ).toEqual({ '2026-03-01': ['habit:h1'], '2026-03-02': ['habit:h1'] });
    expect(obj(workoutDayTags([{ date: '2026-03-01' }, { date: '2026-03-01' }]))).toEqual({
      '2026-03-01': ['workout'],
    });
    // Completed late in the evening in Minsk: the next UTC day is still the local day.
    expect(
      obj(
        taskDayTags(
          [
            { done_at: '2026-03-01T20:30:00.000Z' },
            { done_at: null },
            { done_at: '2026-03-01T21:30:00.000Z' },
          ],
          'Europe/Minsk',
        ),
      ),
    ).toEqual({ '2026-03-01': ['task_done'], '2026-03-02': ['task_done'] });
    expect(
      obj(
        goalEventDayTags(
          [
            { goal_id: 'g', start: '2026-03-01T22:00:00.000Z', allDay: false },
            { goal_id: null, start: '2026-03-03T10:00:00.000Z', allDay: false },
            {
              goal_id: 'g',
              start: '2026-03-04T00:00:00.000Z',
              allDay: true,
              startDate: '2026-03-05',
            },
          ],
          'Europe/Moscow',
        ),
      ),
    ).toEqual({ '2026-03-02': ['goal_event'], '2026-03-05': ['goal_event'] });
  });

  it('spending above the median of the daily totals of days with spending', () => {
    expect(median([])).toBeNull();
    expect(median([3, 1, 2])).toBe(2);
    expect(median([4, 1, 2, 3])).toBe(2.5);
    const map = spendingDayTags([
      { date: 'a', amount: 100 },
      { date: 'b', amount: 200 },
      { date: 'b', amount: 100 },
      { date: 'c', amount: 300 },
      { date: 'd', amount: 500 },
    ]);
    // Totals 100, 300, 300, 500: median 300; only strictly above counts.
    expect(obj(map)).toEqual({ d: ['spending_high'] });
  });

  it('merges providers and reads keys back', () => {
    const merged = mergeDayTags([
      new Map([['x', ['habit:h1']]]),
      new Map([['x', ['workout', 'habit:h1']]]),
    ]);
    expect(obj(merged)).toEqual({ x: ['habit:h1', 'workout'] });
    expect(readDerivedTag('habit:h:1')).toEqual({ kind: 'habit', ref: 'h:1' });
    expect(readDerivedTag('workout')).toEqual({ kind: 'workout', ref: null });
  });

  it('links over derived tags only, with the same rule and minimum', () => {
    const days = Array.from({ length: 12 }, (_, i) => ({
      date: addDays('2026-03-01', i),
      mood: i < 8 ? 4.5 : 3,
      tags: ['спорт'],
    }));
    const derived = new Map(days.slice(0, 8).map((d) => [d.date, ['habit:h1']]));
    expect(derivedMoodLinks(days, derived)).toEqual([
      { tag: 'habit:h1', days: 8, withAvg: 4.5, withoutAvg: 3, diff: 1.5 },
    ]);
    // Seven days are not enough.
    derived.delete(days[0]!.date);
    expect(derivedMoodLinks(days, derived)).toEqual([]);
    // Days without a mood take no part even when tagged.
    const noMood = days.map((d) => ({ ...d, mood: null }));
    expect(derivedMoodLinks(noMood, new Map(days.map((d) => [d.date, ['workout']])))).toEqual([]);
  });
});
