import { describe, expect, it } from 'vitest';
import {
  addMonths,
  costBars,
  monthSummary,
  monthView,
  percentChange,
  rangeTotals,
  twelveMonths,
} from './figures';
import { rec } from './testing';

describe('monthSummary', () => {
  it('sums the month only, costs by category with none as its own key', () => {
    const records = [
      rec('2026-03', 'revenue', 100_000),
      rec('2026-03', 'revenue', 20_000),
      rec('2026-03', 'cost', 30_000, { category_id: 'rent' }),
      rec('2026-03', 'cost', 5_000, { category_id: 'rent' }),
      rec('2026-03', 'cost', 1_000),
      rec('2026-02', 'revenue', 999_999),
      rec('2027-03', 'cost', 999_999),
    ];
    const s = monthSummary(records, '2026-03');
    expect([s.revenue, s.cost, s.profit, s.margin]).toEqual([120_000, 36_000, 84_000, 70]);
    expect([...s.costByCategory]).toEqual([
      ['rent', 35_000],
      [null, 1_000],
    ]);
  });

  it.each([
    // revenue, cost, profit, margin
    [0, 500, -500, null],
    [0, 0, 0, null],
    [1000, 1500, -500, -50],
    [3000, 1000, 2000, 66.7],
    [3000, 2000, 1000, 33.3],
    // 1 / 8 = 12.5 exactly; 1 / 16 = 6.25 → 6.3 (halves up).
    [800, 700, 100, 12.5],
    [1600, 1500, 100, 6.3],
  ])('revenue %i, cost %i → profit %i, margin %s', (revenue, cost, profit, margin) => {
    const records = [
      ...(revenue ? [rec('2026-03', 'revenue', revenue)] : []),
      ...(cost ? [rec('2026-03', 'cost', cost)] : []),
    ];
    const s = monthSummary(records, '2026-03');
    expect([s.profit, s.margin]).toEqual([profit, margin]);
  });
});

describe('percentChange', () => {
  it.each([
    [1000, 800, 25],
    [1000, 0, null],
    [0, 0, null],
    [800, 1000, -20],
    // Profit from −500 to 500: up by 200 % of |−500|.
    [500, -500, 200],
    [-500, 500, -200],
    [1, 3, -66.7],
    [2, 3, -33.3],
  ])('%i against %i → %s', (current, previous, change) => {
    expect(percentChange(current, previous)).toBe(change);
  });
});

describe('addMonths', () => {
  it.each([
    ['2025-01', -1, '2024-12'],
    ['2024-12', 13, '2026-01'],
    ['2024-12', 1, '2025-01'],
    ['2026-03', -12, '2025-03'],
    ['2026-03', -11, '2025-04'],
    ['2026-03', 0, '2026-03'],
  ])('%s %+i → %s', (month, n, result) => {
    expect(addMonths(month, n)).toBe(result);
  });
});

describe('monthView', () => {
  it('compares January with December of the year before', () => {
    const records = [
      rec('2024-12', 'revenue', 800),
      rec('2024-12', 'cost', 400),
      rec('2025-01', 'revenue', 1000),
      rec('2025-01', 'cost', 500),
    ];
    const v = monthView(records, '2025-01');
    expect(v.vsPrevious).toEqual({ revenue: 25, cost: 25, profit: 25 });
    // No record in 2024-01: no year-ago line at all.
    expect(v.vsYearAgo).toBeNull();
  });

  it('shows the year-ago line only when that month has a record, and "—" inside it against 0', () => {
    const withCostOnly = [
      rec('2025-03', 'cost', 200),
      rec('2026-03', 'revenue', 1000),
      rec('2026-03', 'cost', 300),
    ];
    expect(monthView(withCostOnly, '2026-03').vsYearAgo).toEqual({
      revenue: null,
      cost: 50,
      // Profit −200 → 700.
      profit: 450,
    });
    // A record in the month before last year's month counts for nothing.
    const elsewhere = [rec('2025-02', 'revenue', 1000), rec('2026-03', 'revenue', 1000)];
    expect(monthView(elsewhere, '2026-03').vsYearAgo).toBeNull();
  });

  it('a month with revenue 0 and costs 500 after a month with revenue 0 changes by "—"', () => {
    const records = [rec('2026-02', 'cost', 300), rec('2026-03', 'cost', 500)];
    const v = monthView(records, '2026-03');
    expect([v.summary.profit, v.summary.margin]).toEqual([-500, null]);
    expect(v.vsPrevious.revenue).toBeNull();
    expect(v.vsPrevious.cost).toBe(66.7);
    // Profit −300 → −500: worse by 66.7 % of |−300|.
    expect(v.vsPrevious.profit).toBe(-66.7);
  });
});

describe('rangeTotals and twelveMonths', () => {
  const records = [
    rec('2025-12', 'revenue', 1),
    rec('2026-01', 'revenue', 10),
    rec('2026-02', 'cost', 4),
    rec('2026-06', 'revenue', 100),
    rec('2026-07', 'revenue', 1000),
  ];

  it('sums from..to with both ends included', () => {
    expect(rangeTotals(records, '2026-01', '2026-06')).toEqual({
      revenue: 110,
      cost: 4,
      profit: 106,
    });
    expect(rangeTotals(records, '2026-08', '2026-09')).toEqual({ revenue: 0, cost: 0, profit: 0 });
  });

  it('lists the twelve months ending with the month, oldest first', () => {
    const months = twelveMonths(records, '2026-06');
    expect(months.map((m) => m.month)).toEqual([
      '2025-07',
      '2025-08',
      '2025-09',
      '2025-10',
      '2025-11',
      '2025-12',
      '2026-01',
      '2026-02',
      '2026-03',
      '2026-04',
      '2026-05',
      '2026-06',
    ]);
    expect(months.map((m) => m.profit)).toEqual([0, 0, 0, 0, 0, 1, 10, -4, 0, 0, 0, 100]);
  });
});

describe('costBars', () => {
  it('one bar per category, largest first, labelled by name, none or unknown', () => {
    const s = monthSummary(
      [
        rec('2026-03', 'cost', 100, { category_id: 'a' }),
        rec('2026-03', 'cost', 600, { category_id: 'gone' }),
        rec('2026-03', 'cost', 300),
      ],
      '2026-03',
    );
    expect(costBars(s, [{ id: 'a', name: 'Аренда' }])).toEqual([
      { categoryId: 'gone', label: { kind: 'unknown' }, amount: 600, share: 0.6 },
      { categoryId: null, label: { kind: 'none' }, amount: 300, share: 0.3 },
      { categoryId: 'a', label: { kind: 'category', name: 'Аренда' }, amount: 100, share: 0.1 },
    ]);
  });
});
