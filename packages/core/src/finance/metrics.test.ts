import { describe, expect, it } from 'vitest';
import { financeMetricValue, type FinanceMetric } from './metrics';
import { RateTable } from './rates';

const rates = RateTable.from([
  { date: '2026-03-01', quote: 'RUB', rate: 100 },
  { date: '2026-03-01', quote: 'EUR', rate: 0.5 },
]);
const categories = [
  { id: 'food', parent_id: null },
  { id: 'cafe', parent_id: 'food' },
  { id: 'old', parent_id: 'food', archived: true },
  { id: 'gone', parent_id: 'food', deleted_at: '2026-03-02T00:00:00.000Z' },
  { id: 'taxi', parent_id: null },
];
const tx = (
  kind: 'income' | 'expense',
  amount_minor: number,
  currency: 'RUB' | 'EUR' | 'PLN',
  date: string,
  category_id = 'salary',
  deleted_at: string | null = null,
) => ({ kind, amount_minor, currency, date, category_id, deleted_at });

const rows = [
  tx('income', 100_000_00, 'RUB', '2026-03-05'),
  tx('income', 100_00, 'EUR', '2026-03-10'), // 100 EUR = 200 USD = 20 000 RUB
  tx('income', 500_00, 'PLN', '2026-03-10'), // no PLN rate: skipped
  tx('income', 1_00, 'RUB', '2026-04-01'), // after the period
  tx('income', 7_00, 'RUB', '2026-03-06', 'salary', '2026-03-07T00:00:00.000Z'),
  tx('expense', 300_00, 'RUB', '2026-03-05', 'food'),
  tx('expense', 200_00, 'RUB', '2026-03-05', 'cafe'),
  tx('expense', 50_00, 'RUB', '2026-03-05', 'old'),
  tx('expense', 40_00, 'RUB', '2026-03-05', 'taxi'),
];

describe('financeMetricValue', () => {
  it.each<[string, FinanceMetric, number]>([
    ['income converted to the main currency, no rate skipped', { kind: 'income_total' }, 120_000],
    [
      'a category with its direct children, archived included',
      { kind: 'expense_category', id: 'food' },
      550,
    ],
    ['a subcategory alone', { kind: 'expense_category', id: 'cafe' }, 200],
    ['a category without expenses', { kind: 'expense_category', id: 'none' }, 0],
  ])('%s', (_what, metric, value) => {
    expect(
      financeMetricValue(metric, rows, categories, 'RUB', rates, '2026-03-01', '2026-03-31'),
    ).toBe(value);
  });

  it('no income in the period is 0', () => {
    expect(
      financeMetricValue(
        { kind: 'income_total' },
        rows,
        categories,
        'RUB',
        rates,
        '2026-05-01',
        '2026-05-31',
      ),
    ).toBe(0);
  });
});
