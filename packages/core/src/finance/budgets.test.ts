import { describe, expect, it } from 'vitest';
import {
  budgetAlerts,
  budgetCheck,
  budgetState,
  budgetsToCopy,
  budgetView,
  type Budget,
} from './budgets';
import { RateTable } from './rates';
import { category } from './testing';
import type { Money } from './totals';

describe('budgetState', () => {
  it.each([
    [0, 1000000, 0, 'ok'],
    [799999, 1000000, 79.9999, 'ok'],
    [800000, 1000000, 80, 'warn'],
    [999999, 1000000, 99.9999, 'warn'],
    [1000000, 1000000, 100, 'over'],
    [1500000, 1000000, 150, 'over'],
    [500, 0, 0, 'ok'],
    [500, -10, 0, 'ok'],
  ])('%d of %d', (spent, limit, pct, state) => {
    const r = budgetState(spent, limit);
    expect(r.pct).toBeCloseTo(pct, 6);
    expect(r.state).toBe(state);
  });
});

const rates = RateTable.from([
  { date: '2025-03-01', quote: 'RUB', rate: 100 },
  { date: '2025-03-15', quote: 'RUB', rate: 80 },
  { date: '2025-03-01', quote: 'EUR', rate: 0.5 },
]);
const cats = [
  category({ id: 'food', name: 'Продукты', sort: 1 }),
  category({ id: 'home', name: 'Жильё', sort: 0 }),
  category({ id: 'rent', name: 'Аренда', parent_id: 'home' }),
  category({ id: 'arch', name: 'Старое', archived: true }),
  category({ id: 'pay', name: 'Зарплата', kind: 'income' }),
];
const tx = (
  date: string,
  amount_minor: number,
  currency: Money['currency'],
  category_id: string,
): Money => ({
  date,
  kind: 'expense',
  amount_minor,
  currency,
  category_id,
});

describe('budgetView', () => {
  const budgets: Budget[] = [
    { category_id: 'home', month: '2025-03', amount_minor: 1000000, currency: 'RUB' },
    { category_id: 'food', month: '2025-02', amount_minor: 100, currency: 'USD' },
  ];
  const march = [
    tx('2025-03-02', 500000, 'RUB', 'home'),
    tx('2025-03-03', 5000, 'USD', 'rent'),
    tx('2025-03-20', 2000, 'EUR', 'food'),
    tx('2025-03-05', 100, 'BYN', 'home'),
  ];

  it('rows: top-level live expense categories, spending with subcategories in the budget currency', () => {
    const view = budgetView(cats, budgets, march, '2025-03', 'USD', rates);
    expect(view.rows.map((r) => [r.category.id, r.currency, r.spent, r.left, r.state])).toEqual([
      // 5000 RUB + 50 USD at 100 RUB/USD on 03-03 = 10000 RUB; BYN without a rate adds 0
      ['home', 'RUB', 1000000, 0, 'over'],
      ['food', 'USD', 4000, null, null],
    ]);
    // plan 10000 RUB at the rate of the 15th (80) = 125 USD; fact 50 + 50 USD at their dates
    expect(view.card).toEqual({ plan: 12500, fact: 10000, left: 2500 });
  });

  it('has no card without a plan', () => {
    expect(budgetView(cats, [], march, '2025-03', 'USD', rates).card).toBeNull();
  });
});

describe('copying, checking and alerts', () => {
  const budgets: Budget[] = [
    { category_id: 'home', month: '2025-02', amount_minor: 100, currency: 'RUB' },
    { category_id: 'food', month: '2025-02', amount_minor: 200, currency: 'USD' },
    { category_id: 'food', month: '2025-03', amount_minor: 300, currency: 'USD' },
    { category_id: 'home', month: '2025-01', amount_minor: 400, currency: 'RUB' },
  ];

  it('copies only the categories the month lacks', () => {
    expect(budgetsToCopy(budgets, '2025-03')).toEqual([
      { category_id: 'home', month: '2025-03', amount_minor: 100, currency: 'RUB' },
    ]);
    expect(budgetsToCopy(budgets, '2025-05')).toEqual([]);
  });

  it('checks only the category itself after a save', () => {
    const budget: Budget = {
      category_id: 'home',
      month: '2025-03',
      amount_minor: 1000000,
      currency: 'RUB',
    };
    expect(budgetCheck(budget, [tx('2025-03-02', 800000, 'RUB', 'home')], rates)).toEqual({
      state: 'warn',
      pct: 80,
    });
    expect(budgetCheck(budget, [tx('2025-03-02', 1000000, 'RUB', 'home')], rates)).toEqual({
      state: 'over',
      pct: 100,
    });
    expect(budgetCheck(budget, [tx('2025-03-02', 900000, 'RUB', 'rent')], rates)).toBeNull();
    expect(budgetCheck(null, [], rates)).toBeNull();
  });

  it('alerts on budgets of the month at 80 % or more by today', () => {
    const month: Budget[] = [
      { category_id: 'home', month: '2025-03', amount_minor: 1000000, currency: 'RUB' },
      { category_id: 'food', month: '2025-03', amount_minor: 10000, currency: 'USD' },
      { category_id: 'gone', month: '2025-03', amount_minor: 100, currency: 'USD' },
      { category_id: 'food', month: '2025-02', amount_minor: 1, currency: 'USD' },
    ];
    const spent = [
      tx('2025-03-02', 850000, 'RUB', 'rent'),
      tx('2025-03-10', 7900, 'USD', 'food'),
      tx('2025-03-20', 5000, 'USD', 'food'),
      tx('2025-03-02', 5000, 'USD', 'gone'),
    ];
    expect(budgetAlerts(cats, month, spent, '2025-03-12', rates)).toEqual([
      { name: 'Жильё', pct: 85 },
    ]);
    expect(budgetAlerts(cats, month, spent, '2025-03-20', rates)).toEqual([
      { name: 'Жильё', pct: 85 },
      { name: 'Продукты', pct: 129 },
    ]);
  });
});
