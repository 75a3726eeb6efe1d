import { describe, expect, it } from 'vitest';
import {
  floatingMs,
  floatingOf,
  instantOfFloating,
  instantOfWall,
  isoOf,
  wallClock,
  wallOfFloating,
} from './dates';

describe('instantOfFloating', () => {
  it.each([
    ['Europe/Warsaw', ['2025-03-30', '2025-10-26']],
    ['America/New_York', ['2025-03-09', '2025-11-02']],
    ['Australia/Lord_Howe', ['2025-04-06', '2025-10-05']],
    ['Pacific/Apia', ['2011-12-29', '2011-12-30', '2011-12-31']],
    ['Asia/Kolkata', ['2025-03-30']],
    ['UTC', ['2025-03-30']],
  ])('agrees with the polyfill every 15 minutes around the changes in %s', (zone, days) => {
    for (const day of days) {
      const start = Date.parse(`${day}T00:00:00Z`) - 86_400_000;
      for (let f = start; f < start + 3 * 86_400_000; f += 900_000) {
        expect(instantOfFloating(f, zone), `${zone} ${new Date(f).toISOString()}`).toBe(
          instantOfWall(wallOfFloating(f), zone),
        );
      }
    }
  });
});

describe('floatingOf', () => {
  // Odd steps land inside the hours of a change; the old zones change at odd minutes.
  it.each([
    ['Europe/Warsaw', ['2025-03-30', '2025-10-26']],
    ['America/New_York', ['2025-03-09', '2025-11-02']],
    ['Australia/Lord_Howe', ['2025-04-06', '2025-10-05']],
    ['Pacific/Apia', ['2011-12-30']],
    ['Africa/Monrovia', ['1972-01-07']],
    ['Europe/Amsterdam', ['1937-07-01']],
  ])('agrees with the polyfill every 7 minutes around the changes in %s', (zone, days) => {
    for (const day of days) {
      const start = Date.parse(`${day}T00:00:00Z`) - 86_400_000;
      for (let t = start; t < start + 3 * 86_400_000; t += 420_000 + 1) {
        expect(floatingOf(t, zone), `${zone} ${new Date(t).toISOString()}`).toBe(
          floatingMs(wallClock(t, zone)),
        );
      }
    }
  });
});

describe('isoOf', () => {
  it('writes what toISOString writes, at the ends of its range and across it', () => {
    const ends = [-62135596800000, 0, -1, 951782400000, 253402300799999, 253402300800000];
    const spread = Array.from({ length: 2000 }, (_, i) => -62135596800000 + i * 157_603_949_797);
    for (const ms of [...ends, ...spread, ...spread.map((m) => m + 86_399_999)]) {
      expect(isoOf(ms), String(ms)).toBe(new Date(ms).toISOString());
    }
    expect(() => isoOf(Number.NaN)).toThrow(RangeError);
  });
});
