// Totals in one currency: each transaction converted at the rate of its own date; the ones
// without a rate are counted apart instead of being guessed.

import { addMonths, monthsEnding } from './dates';
import type { Currency, FinKind } from './money';
import { convertMinor, type RateTable } from './rates';

/** What the totals need of a transaction. */
export interface Money {
  kind: FinKind;
  amount_minor: number;
  currency: Currency;
  date: string;
  category_id: string;
}

export interface MoneyTotals {
  income: number;
  expense: number;
  balance: number;
  /** Transactions left out for want of a rate. */
  missingFx: number;
}

export function moneyTotals(
  transactions: readonly Money[],
  target: Currency,
  rates: RateTable,
): MoneyTotals {
  let income = 0;
  let expense = 0;
  let missingFx = 0;
  for (const t of transactions) {
    const v = convertMinor(t.amount_minor, t.currency, target, t.date, rates);
    if (v === null) missingFx += 1;
    else if (t.kind === 'income') income += v;
    else expense += v;
  }
  return { income, expense, balance: income - expense, missingFx };
}

export interface CategoryTotal {
  category_id: string;
  amount: number;
  share: number;
}

/**
 * Sums of one kind per category (or per the mapped key, e.g. the parent), largest first; share
 * of the total, 0 when the total is 0. Transactions without a rate are left out.
 */
export function totalsByCategory(
  transactions: readonly Money[],
  kind: FinKind,
  target: Currency,
  rates: RateTable,
  mapCategory?: (categoryId: string) => string,
): CategoryTotal[] {
  const sums = new Map<string, number>();
  let total = 0;
  for (const t of transactions) {
    if (t.kind !== kind) continue;
    const v = convertMinor(t.amount_minor, t.currency, target, t.date, rates);
    if (v === null) continue;
    const key = mapCategory ? mapCategory(t.category_id) : t.category_id;
    sums.set(key, (sums.get(key) ?? 0) + v);
    total += v;
  }
  return [...sums]
    .map(([category_id, amount]) => ({
      category_id,
      amount,
      share: total === 0 ? 0 : amount / total,
    }))
    .sort((a, b) => b.amount - a.amount);
}

export function inMonth<T extends { date: string }>(
  transactions: readonly T[],
  month: string,
): T[] {
  return transactions.filter((t) => t.date.startsWith(month));
}

export interface ReportRow extends CategoryTotal {
  /** Signed whole-percent change against the same category last month; null when it had none. */
  changePct: number | null;
}

export interface MonthReport {
  totals: MoneyTotals;
  expenses: ReportRow[];
  incomes: CategoryTotal[];
}

/**
 * The month's report: totals, expenses per top-level category compared with the month before,
 * and incomes per top-level category. `transactions` may span more months.
 */
export function monthReport(
  transactions: readonly Money[],
  month: string,
  target: Currency,
  rates: RateTable,
  toParent: (categoryId: string) => string,
): MonthReport {
  const current = inMonth(transactions, month);
  const previous = new Map(
    totalsByCategory(
      inMonth(transactions, addMonths(month, -1)),
      'expense',
      target,
      rates,
      toParent,
    ).map((r) => [r.category_id, r.amount]),
  );
  const expenses = totalsByCategory(current, 'expense', target, rates, toParent).map((r) => {
    const before = previous.get(r.category_id);
    const changePct = before ? Math.round(((r.amount - before) / before) * 100) : null;
    return { ...r, changePct };
  });
  return {
    totals: moneyTotals(current, target, rates),
    expenses,
    incomes: totalsByCategory(current, 'income', target, rates, toParent),
  };
}

export interface DonutSlice {
  /** A category id, or null for the slice of the rest ("Другое"). */
  category_id: string | null;
  amount: number;
}

/** The largest `top` rows and one slice for the rest (none when nothing is left). */
export function donutSlices(rows: readonly CategoryTotal[], top = 7): DonutSlice[] {
  const head = rows.slice(0, top).map((r) => ({ category_id: r.category_id, amount: r.amount }));
  const rest = rows.slice(top).reduce((s, r) => s + r.amount, 0);
  return rest > 0 ? [...head, { category_id: null, amount: rest }] : head;
}

export interface MonthTotals extends MoneyTotals {
  month: string;
}

/** Income, expense and balance of the n months ending with `month`, oldest first. */
export function monthlyDynamics(
  transactions: readonly Money[],
  month: string,
  target: Currency,
  rates: RateTable,
  n = 12,
): MonthTotals[] {
  return monthsEnding(month, n).map((m) => ({
    month: m,
    ...moneyTotals(inMonth(transactions, m), target, rates),
  }));
}

/** The search form of a text: lower case with Russian rules, "ё" → "е", trimmed. */
export function searchForm(text: string | null | undefined): string {
  return (text ?? '').toLocaleLowerCase('ru').replace(/ё/g, 'е').trim();
}

/** The transactions whose comment contains the search text (an empty search keeps all). */
export function filterByComment<T extends { comment?: string | null }>(
  transactions: readonly T[],
  search: string,
): T[] {
  const s = searchForm(search);
  if (!s) return [...transactions];
  return transactions.filter((t) => searchForm(t.comment).includes(s));
}

/** The day's expenses per date, for the list's date headers. */
export function expensesByDay(
  transactions: readonly Money[],
  target: Currency,
  rates: RateTable,
): Map<string, MoneyTotals> {
  const days = new Map<string, Money[]>();
  for (const t of transactions) {
    const list = days.get(t.date);
    if (list) list.push(t);
    else days.set(t.date, [t]);
  }
  return new Map([...days].map(([d, list]) => [d, moneyTotals(list, target, rates)]));
}

export interface TodayMoney {
  /** Today's expenses. */
  spentToday: number;
  /** The month's expenses and balance so far. */
  month: MoneyTotals;
  /** False when the month has neither income nor expense. */
  any: boolean;
}

/** The Today card: today's expenses and the month's totals in the main currency. */
export function todayMoney(
  transactions: readonly Money[],
  today: string,
  target: Currency,
  rates: RateTable,
): TodayMoney {
  const month = inMonth(transactions, today.slice(0, 7));
  return {
    spentToday: moneyTotals(
      month.filter((t) => t.date === today),
      target,
      rates,
    ).expense,
    month: moneyTotals(month, target, rates),
    any: month.length > 0,
  };
}
