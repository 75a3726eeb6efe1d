import { describe, expect, it } from 'vitest';
import {
  activityMetricValue,
  calorieSeries,
  chartFrom,
  newestFirst,
  waterSeries,
  weeklyDistance,
  weightChartFrom,
  weightSeries,
} from './charts';

describe('chart ranges and series', () => {
  it.each([
    [1, '2026-02-13'],
    [3, '2025-12-14'],
    [12, '2025-03-15'],
  ])('a %s-month weight chart starts round(months × 30.4) days back', (months, from) => {
    expect(weightChartFrom('2026-03-15', months)).toBe(from);
  });

  it('30-day charts include today', () => {
    expect(chartFrom('2026-03-30')).toBe('2026-03-01');
  });

  it('weight needs two measurements', () => {
    expect(weightSeries([{ date: '2026-03-01', kg: 80 }])).toEqual({ status: 'too_few' });
    const two = weightSeries([
      { date: '2026-03-02', kg: 79 },
      { date: '2026-03-01', kg: 80 },
    ]);
    expect(two).toEqual({
      status: 'ok',
      points: [
        { date: '2026-03-01', kg: 80, avg: 80 },
        { date: '2026-03-02', kg: 79, avg: 79.5 },
      ],
    });
  });

  it('calories: empty without days, else the days with the target line', () => {
    expect(calorieSeries([], 2000)).toEqual({ status: 'empty' });
    expect(calorieSeries([{ date: '2026-03-01', eaten: 1800, burned: 300 }], null)).toEqual({
      status: 'ok',
      points: [{ date: '2026-03-01', eaten: 1800, burned: 300 }],
      target: null,
    });
  });

  it('water: every day of the range, 0 when nothing', () => {
    const series = waterSeries(
      [
        { date: '2026-02-27', ml: 500 },
        { date: '2026-03-01', ml: 1500 },
      ],
      '2026-02-27',
      '2026-03-02',
    );
    expect(series).toEqual([
      { date: '2026-02-27', ml: 500 },
      { date: '2026-02-28', ml: 0 },
      { date: '2026-03-01', ml: 1500 },
      { date: '2026-03-02', ml: 0 },
    ]);
    expect(newestFirst(series.filter((d) => d.ml > 0)).map((d) => d.date)).toEqual([
      '2026-03-01',
      '2026-02-27',
    ]);
  });
});

describe('distance by week', () => {
  // Sunday 15 March 2026: 77 days before is Sunday 28 December 2025, in the week of Monday 22.
  const today = '2026-03-15';
  it('gives 12 Monday weeks, the current one last, own kinds left out', () => {
    const weeks = weeklyDistance(
      [
        { date: '2025-12-21', type: 'run', distance_m: 5000 },
        { date: '2025-12-22', type: 'run', distance_m: 5000 },
        { date: '2026-03-09', type: 'run', distance_m: 3333 },
        { date: '2026-03-10', type: 'run', distance_m: 3333 },
        { date: '2026-03-15', type: 'swim', distance_m: 1500 },
        { date: '2026-03-15', type: 'walk', distance_m: 7470 },
        { date: '2026-03-15', type: 'custom', distance_m: 9000 },
        { date: '2026-03-16', type: 'run', distance_m: 9000 },
      ],
      today,
    );
    expect(weeks).toHaveLength(12);
    expect(weeks[0]).toEqual({ week: '2025-12-22', run: 5, walk: 0, swim: 0 });
    // Rounded day by day: 3.33, then round(3.33 + 3.333) = 6.66 (not 6.67 from 6.666).
    expect(weeks[11]).toEqual({ week: '2026-03-09', run: 6.66, walk: 7.47, swim: 1.5 });
  });

  it('a Monday today is the first day of the last week', () => {
    const weeks = weeklyDistance([], '2026-03-16');
    expect(weeks).toHaveLength(12);
    expect(weeks.at(-1)?.week).toBe('2026-03-16');
  });
});

describe('linked goal metrics', () => {
  const rows = [
    { date: '2026-03-01', type: 'run' as const, distance_m: 5000 },
    { date: '2026-03-05', type: 'run' as const, distance_m: 10_500 },
    {
      date: '2026-03-06',
      type: 'run' as const,
      distance_m: 3000,
      deleted_at: '2026-03-06T10:00:00.000Z',
    },
    { date: '2026-03-31', type: 'run' as const, distance_m: null },
    { date: '2026-04-01', type: 'run' as const, distance_m: 7000 },
    { date: '2026-03-10', type: 'walk' as const, distance_m: 4000 },
    { date: '2026-03-10', type: 'swim' as const, distance_m: 1200 },
    { date: '2026-03-10', type: 'custom' as const, distance_m: null },
  ];
  it.each([
    ['run_km', 15.5],
    ['walk_km', 4],
    ['swim_m', 1200],
  ] as const)('%s over March, both ends included', (metric, value) => {
    expect(activityMetricValue(metric, rows, '2026-03-01', '2026-03-31')).toBe(value);
  });
});
