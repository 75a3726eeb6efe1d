import { describe, expect, it } from 'vitest';
import { activeRuns, directPercent, monthSpan } from './stats';

describe('active days', () => {
  it.each([
    // [case, dates, today, runs]
    ['none', [], '2026-06-10', { current: 0, longest: 0, total: 0 }],
    [
      'today active counts from today',
      ['2026-06-08', '2026-06-09', '2026-06-10', '2026-06-01'],
      '2026-06-10',
      { current: 3, longest: 3, total: 4 },
    ],
    [
      'an inactive today counts from yesterday',
      ['2026-06-08', '2026-06-09'],
      '2026-06-10',
      { current: 2, longest: 2, total: 2 },
    ],
    [
      'a gap yesterday breaks the run',
      ['2026-06-01', '2026-06-02', '2026-06-03', '2026-06-04', '2026-06-08'],
      '2026-06-10',
      { current: 0, longest: 4, total: 5 },
    ],
    [
      'a run across a month and year end',
      ['2025-12-30', '2025-12-31', '2026-01-01', '2026-01-01'],
      '2026-01-01',
      { current: 3, longest: 3, total: 3 },
    ],
  ])('%s', (_name, dates, today, runs) => {
    expect(activeRuns(dates, today)).toEqual(runs);
  });

  it('direct share and month span', () => {
    expect(directPercent(0, 0)).toBeNull();
    expect(directPercent(90, 30)).toBe(33);
    expect(monthSpan('2026-02')).toEqual(['2026-02-01', '2026-03-01']);
    expect(monthSpan('2026-12')).toEqual(['2026-12-01', '2027-01-01']);
  });
});
