import { describe, expect, it } from 'vitest';
import { RateTable } from './rates';
import {
  donutSlices,
  expensesByDay,
  filterByComment,
  monthlyDynamics,
  monthReport,
  moneyTotals,
  todayMoney,
  totalsByCategory,
  type Money,
} from './totals';

const rates = RateTable.from([
  { date: '2025-02-01', quote: 'RUB', rate: 100 },
  { date: '2025-02-01', quote: 'EUR', rate: 0.5 },
]);

const tx = (
  date: string,
  kind: Money['kind'],
  amount_minor: number,
  currency: Money['currency'],
  category_id: string,
): Money => ({ date, kind, amount_minor, currency, category_id });

const list: Money[] = [
  tx('2025-03-01', 'income', 100000, 'USD', 'salary'),
  tx('2025-03-02', 'expense', 500000, 'RUB', 'rent'),
  tx('2025-03-02', 'expense', 1000, 'EUR', 'home'),
  tx('2025-03-03', 'expense', 2000, 'USD', 'food'),
  tx('2025-01-15', 'expense', 999, 'RUB', 'food'),
  tx('2025-02-10', 'expense', 1000, 'USD', 'home'),
  tx('2025-02-11', 'expense', 4000, 'USD', 'food'),
];
const toParent = (id: string) => (id === 'rent' ? 'home' : id);

describe('totals in the main currency', () => {
  it('converts each at its own date and counts the ones without a rate', () => {
    expect(moneyTotals(list, 'USD', rates)).toEqual({
      income: 100000,
      expense: 5000 + 2000 + 2000 + 1000 + 4000,
      balance: 100000 - 14000,
      missingFx: 1,
    });
    expect(moneyTotals([], 'RUB', rates)).toEqual({
      income: 0,
      expense: 0,
      balance: 0,
      missingFx: 0,
    });
  });

  it('sums per category or per parent, largest first, with shares', () => {
    const march = list.filter((t) => t.date.startsWith('2025-03'));
    expect(totalsByCategory(march, 'expense', 'USD', rates)).toEqual([
      { category_id: 'rent', amount: 5000, share: 5000 / 9000 },
      { category_id: 'home', amount: 2000, share: 2000 / 9000 },
      { category_id: 'food', amount: 2000, share: 2000 / 9000 },
    ]);
    expect(totalsByCategory(march, 'expense', 'USD', rates, toParent)).toEqual([
      { category_id: 'home', amount: 7000, share: 7000 / 9000 },
      { category_id: 'food', amount: 2000, share: 2000 / 9000 },
    ]);
    expect(
      totalsByCategory([tx('2025-01-01', 'expense', 5, 'RUB', 'x')], 'expense', 'USD', rates),
    ).toEqual([]);
  });

  it('reports a month against the one before, parents holding their subcategories', () => {
    const report = monthReport(list, '2025-03', 'USD', rates, toParent);
    expect(report.totals).toEqual({ income: 100000, expense: 9000, balance: 91000, missingFx: 0 });
    expect(report.expenses.map((r) => [r.category_id, r.amount, r.changePct])).toEqual([
      ['home', 7000, 600],
      ['food', 2000, -50],
    ]);
    expect(report.incomes.map((r) => [r.category_id, r.amount, r.share])).toEqual([
      ['salary', 100000, 1],
    ]);
    expect(monthReport(list, '2025-02', 'USD', rates, toParent).expenses[0]?.changePct).toBeNull();
  });

  it('gives twelve months oldest first, ending with the month', () => {
    const months = monthlyDynamics(list, '2025-03', 'USD', rates);
    expect(months).toHaveLength(12);
    expect(months[0]?.month).toBe('2024-04');
    expect(months[11]).toEqual({
      month: '2025-03',
      income: 100000,
      expense: 9000,
      balance: 91000,
      missingFx: 0,
    });
    expect(months[9]).toMatchObject({ month: '2025-01', expense: 0, missingFx: 1 });
    expect(monthlyDynamics([], '2025-01', 'USD', rates, 3).map((m) => m.month)).toEqual([
      '2024-11',
      '2024-12',
      '2025-01',
    ]);
  });

  it('keeps seven slices and gathers the rest', () => {
    const rows = Array.from({ length: 9 }, (_, i) => ({
      category_id: `c${i}`,
      amount: 90 - i,
      share: 0,
    }));
    const slices = donutSlices(rows);
    expect(slices).toHaveLength(8);
    expect(slices[7]).toEqual({ category_id: null, amount: 82 + 83 });
    expect(donutSlices(rows.slice(0, 3))).toHaveLength(3);
  });

  it('sums each day for the date headers', () => {
    expect(expensesByDay(list, 'USD', rates).get('2025-03-02')?.expense).toBe(7000);
  });
});

describe('filterByComment', () => {
  const rows = [
    { id: 1, comment: 'Елка на Новый год' },
    { id: 2, comment: 'ЁЛКИ-палки' },
    { id: 3, comment: null },
    { id: 4, comment: 'молоко' },
  ];
  it.each([
    ['ёлка', [1]],
    ['  ЕЛК ', [1, 2]],
    ['', [1, 2, 3, 4]],
    ['хлеб', []],
  ])('%j', (search, ids) => {
    expect(filterByComment(rows, search).map((r) => r.id)).toEqual(ids);
  });
});

describe('todayMoney', () => {
  it('sums today and the month so far', () => {
    expect(todayMoney(list, '2025-03-02', 'USD', rates)).toEqual({
      spentToday: 7000,
      month: { income: 100000, expense: 9000, balance: 91000, missingFx: 0 },
      any: true,
    });
    expect(todayMoney(list, '2025-04-01', 'USD', rates).any).toBe(false);
  });
});
