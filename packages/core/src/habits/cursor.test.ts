import { describe, expect, it } from 'vitest';
import { addDays, isoWeekday } from '../tasks/days';
import { DayCursor } from './cursor';

describe('DayCursor', () => {
  it.each([
    // Across a leap day, a year end, a century that is not leap and years below 100.
    ['2024-02-27', 1],
    ['2024-03-02', -1],
    ['2026-12-30', 1],
    ['2100-02-27', 1],
    ['0099-12-30', 1],
  ])('from %s by %i agrees with addDays and isoWeekday', (start, by) => {
    const cursor = new DayCursor(start);
    for (let i = 0; i < 400; i += 1) {
      const expected = addDays(start, i * by);
      expect([cursor.date, cursor.weekday]).toEqual([expected, isoWeekday(expected)]);
      cursor.step(by);
    }
  });
});
