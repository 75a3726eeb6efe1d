import { describe, expect, it } from 'vitest';
import { isScheduled, readSchedule, scheduleJson, type HabitSchedule } from './model';

describe('readSchedule', () => {
  it.each<[string, string | null, HabitSchedule]>([
    ['daily', null, { type: 'daily' }],
    ['daily', '[1,2]', { type: 'daily' }],
    ['weekdays', '[1,3,5]', { type: 'weekdays', days: [1, 3, 5] }],
    ['weekdays', '[0,1,"2",3.5,7,8,null]', { type: 'weekdays', days: [1, 7] }],
    ['weekdays', '{"days":[1]}', { type: 'weekdays', days: [] }],
    ['weekdays', 'garbage', { type: 'weekdays', days: [] }],
    ['weekdays', null, { type: 'weekdays', days: [] }],
    ['times_per_week', '{"times":4}', { type: 'times_per_week', times: 4 }],
    ['times_per_week', '{"times":7}', { type: 'times_per_week', times: 7 }],
    ['times_per_week', '{"times":9}', { type: 'times_per_week', times: 3 }],
    ['times_per_week', '{"times":0}', { type: 'times_per_week', times: 3 }],
    ['times_per_week', '{"times":2.5}', { type: 'times_per_week', times: 3 }],
    ['times_per_week', '{"times":"4"}', { type: 'times_per_week', times: 3 }],
    ['times_per_week', '9', { type: 'times_per_week', times: 3 }],
    ['times_per_week', '[4]', { type: 'times_per_week', times: 3 }],
    ['times_per_week', 'garbage', { type: 'times_per_week', times: 3 }],
    ['times_per_week', null, { type: 'times_per_week', times: 3 }],
  ])('%s %s', (type, json, schedule) => {
    expect(readSchedule(type, json)).toEqual(schedule);
  });

  it('writes weekdays sorted without repeats, a count as an object, daily as NULL', () => {
    expect(scheduleJson({ type: 'weekdays', days: [5, 1, 3, 1, 9] })).toBe('[1,3,5]');
    expect(scheduleJson({ type: 'times_per_week', times: 4 })).toBe('{"times":4}');
    expect(scheduleJson({ type: 'daily' })).toBeNull();
  });
});

describe('isScheduled', () => {
  // 2026-03-09 is a Monday, 2026-03-15 a Sunday.
  it.each<[HabitSchedule, string, boolean]>([
    [{ type: 'daily' }, '2026-03-15', true],
    [{ type: 'weekdays', days: [1, 3, 5] }, '2026-03-09', true],
    [{ type: 'weekdays', days: [1, 3, 5] }, '2026-03-10', false],
    [{ type: 'weekdays', days: [7] }, '2026-03-15', true],
    [{ type: 'weekdays', days: [] }, '2026-03-09', false],
    [{ type: 'times_per_week', times: 2 }, '2026-03-10', true],
  ])('%o on %s: %s', (schedule, date, due) => {
    expect(isScheduled(schedule, date)).toBe(due);
  });
});
