import { describe, expect, it } from 'vitest';
import { addDays, daysBetween, isDateKey, isoWeekday, isRealDate, weekStart } from './days';

describe('calendar days', () => {
  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2024-02-29', 1, '2024-03-01'],
    ['2023-02-28', 1, '2023-03-01'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2026-03-29', 1, '2026-03-30'], // a daylight-saving night in Europe
    ['2026-01-01', -1, '2025-12-31'],
    ['2026-03-10', -371, '2025-03-04'],
    ['0099-12-31', 1, '0100-01-01'],
  ])('%s + %i = %s', (date, n, expected) => {
    expect(addDays(date, n)).toBe(expected);
    expect(daysBetween(date, expected)).toBe(n);
  });

  it.each([
    ['2026-03-09', 1, '2026-03-09'],
    ['2026-03-15', 7, '2026-03-09'],
    ['2025-01-01', 3, '2024-12-30'],
  ])('%s is weekday %i of the week from %s', (date, weekday, monday) => {
    expect(isoWeekday(date)).toBe(weekday);
    expect(weekStart(date)).toBe(monday);
  });

  it.each<[number, number, number, boolean]>([
    [2024, 2, 29, true],
    [2023, 2, 29, false],
    [1900, 2, 29, false],
    [2000, 2, 29, true],
    [2026, 4, 31, false],
    [2026, 13, 1, false],
    [2026, 1, 0, false],
  ])('%i-%i-%i real: %s', (y, m, d, real) => {
    expect(isRealDate(y, m, d)).toBe(real);
  });

  it('reads date keys strictly', () => {
    expect(isDateKey('2024-02-29')).toBe(true);
    expect(isDateKey('2023-02-29')).toBe(false);
    expect(isDateKey('2024-2-29')).toBe(false);
    expect(isDateKey(null)).toBe(false);
  });
});
