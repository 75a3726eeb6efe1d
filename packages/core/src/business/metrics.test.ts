import { describe, expect, it } from 'vitest';
import { businessMetricChoices, businessMetricValue, monthlyTotals } from './metrics';
import { business, rec } from './testing';

describe('business metrics for linked goals', () => {
  const usd = business({ id: 'b1', title: 'Кофейня', currency: 'USD' });
  const usdt = business({ id: 'b2', title: 'Пул', currency: 'USDT' });
  const records = [
    rec('2026-01', 'revenue', 10_000),
    rec('2026-01', 'cost', 2_500),
    rec('2026-02', 'revenue', 5_000),
    rec('2026-03', 'revenue', 99_999),
    rec('2026-02', 'revenue', 7_000, { deleted_at: '2026-02-10T00:00:00.000Z' }),
    rec('2026-02', 'revenue', 1_500_000, { business_id: 'b2' }),
  ];

  it('offers one revenue and one profit metric per business', () => {
    expect(businessMetricChoices([usd, usdt]).map((c) => c.metric)).toEqual([
      'business_revenue:b1',
      'business_profit:b1',
      'business_revenue:b2',
      'business_profit:b2',
    ]);
  });

  it('reads revenue, cost and profit per month of one business, deleted rows left out', () => {
    expect(Object.fromEntries(monthlyTotals(records, 'b1'))).toEqual({
      '2026-01': { revenue: 10_000, cost: 2_500, profit: 7_500 },
      '2026-02': { revenue: 5_000, cost: 0, profit: 5_000 },
      '2026-03': { revenue: 99_999, cost: 0, profit: 99_999 },
    });
  });

  it.each([
    ['business_revenue', usd, '2026-01', '2026-02', 150],
    ['business_profit', usd, '2026-01', '2026-02', 125],
    ['business_profit', usd, '2026-02', '2026-02', 50],
    // Six minor digits, no conversion.
    ['business_revenue', usdt, '2026-01', '2026-12', 1.5],
    ['business_revenue', null, '2026-01', '2026-12', null],
    [
      'business_revenue',
      { ...usd, deleted_at: '2026-03-01T00:00:00.000Z' },
      '2026-01',
      '2026-12',
      null,
    ],
  ] as const)('%s of %j over %s–%s = %s', (kind, b, from, to, value) => {
    expect(businessMetricValue(kind, b, records, from, to)).toBe(value);
  });
});
