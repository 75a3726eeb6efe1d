import { describe, expect, it } from 'vitest';
import { instantOfFloating, instantOfWall, wallOfFloating } from './dates';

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
