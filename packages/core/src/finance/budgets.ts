// Monthly limits per expense category: spending against the limit, the plan/fact card, copying
// last month's limits and the alerts for the bot's daily summary.

import { withSubcategories, type FinCategory } from './categories';
import { addMonths } from './dates';
import type { Currency } from './money';
import { convertMinor, type RateTable } from './rates';
import type { Money } from './totals';

export interface Budget {
  category_id: string;
  month: string;
  amount_minor: number;
  currency: Currency;
}

export type BudgetStateName = 'ok' | 'warn' | 'over';

export const BUDGET_WARN_PCT = 80;
export const BUDGET_OVER_PCT = 100;

/** Percent of the limit spent and its state: 'over' from 100 %, 'warn' from 80 %. */
export function budgetState(spent: number, limit: number): { pct: number; state: BudgetStateName } {
  if (limit <= 0) return { pct: 0, state: 'ok' };
  const pct = (spent / limit) * 100;
  const state = pct >= BUDGET_OVER_PCT ? 'over' : pct >= BUDGET_WARN_PCT ? 'warn' : 'ok';
  return { pct, state };
}

/**
 * Expense spending of the given categories in the target currency, each transaction at its
 * own date; one without a rate adds 0.
 */
export function spendingOf(
  transactions: readonly Money[],
  categoryIds: readonly string[],
  target: Currency,
  rates: RateTable,
): number {
  const ids = new Set(categoryIds);
  let sum = 0;
  for (const t of transactions) {
    if (t.kind !== 'expense' || !ids.has(t.category_id)) continue;
    sum += convertMinor(t.amount_minor, t.currency, target, t.date, rates) ?? 0;
  }
  return sum;
}

export interface BudgetRow {
  category: FinCategory;
  budget: Budget | null;
  /** In the budget's currency, or the main currency without a budget. */
  currency: Currency;
  spent: number;
  /** Limit − spent, with a budget. */
  left: number | null;
  pct: number | null;
  state: BudgetStateName | null;
}

export interface BudgetCard {
  plan: number;
  fact: number;
  left: number;
}

export interface BudgetView {
  rows: BudgetRow[];
  /** Null when the plan is not above 0. */
  card: BudgetCard | null;
}

/**
 * The budgets tab of month M: one row per top-level expense category that is neither archived
 * nor deleted (spending includes direct subcategories), and the card: the plan converted into
 * the main currency at the rates of M-15, the fact of the budgeted categories, what is left.
 * `transactions` are the month's expenses.
 */
export function budgetView(
  categories: readonly FinCategory[],
  budgets: readonly Budget[],
  transactions: readonly Money[],
  month: string,
  main: Currency,
  rates: RateTable,
): BudgetView {
  const byCategory = new Map(
    budgets.filter((b) => b.month === month).map((b) => [b.category_id, b]),
  );
  const tops = categories
    .filter((c) => c.kind === 'expense' && !c.parent_id && !c.archived && !c.deleted_at)
    .sort((a, b) => a.sort - b.sort);
  const rows = tops.map((category): BudgetRow => {
    const budget = byCategory.get(category.id) ?? null;
    const currency = budget?.currency ?? main;
    const spent = spendingOf(
      transactions,
      withSubcategories(categories, category.id),
      currency,
      rates,
    );
    if (!budget) return { category, budget, currency, spent, left: null, pct: null, state: null };
    const { pct, state } = budgetState(spent, budget.amount_minor);
    return { category, budget, currency, spent, left: budget.amount_minor - spent, pct, state };
  });
  let plan = 0;
  let fact = 0;
  for (const b of byCategory.values()) {
    plan += convertMinor(b.amount_minor, b.currency, main, `${month}-15`, rates) ?? 0;
    fact += spendingOf(transactions, withSubcategories(categories, b.category_id), main, rates);
  }
  return { rows, card: plan > 0 ? { plan, fact, left: plan - fact } : null };
}

/** "Как в прошлом месяце": last month's budgets of categories that have none in M yet, for M. */
export function budgetsToCopy(budgets: readonly Budget[], month: string): Budget[] {
  const previous = addMonths(month, -1);
  const present = new Set(budgets.filter((b) => b.month === month).map((b) => b.category_id));
  return budgets
    .filter((b) => b.month === previous && !present.has(b.category_id))
    .map((b) => ({ ...b, month }));
}

export interface BudgetNotice {
  state: 'warn' | 'over';
  /** Rounded percent. */
  pct: number;
}

/**
 * The check after saving an expense in category K: only K's own budget of the month counts,
 * against the month's expenses of exactly K. Null when there is nothing to say.
 */
export function budgetCheck(
  budget: Budget | null,
  monthTransactions: readonly Money[],
  rates: RateTable,
): BudgetNotice | null {
  if (!budget) return null;
  const spent = spendingOf(monthTransactions, [budget.category_id], budget.currency, rates);
  const { pct, state } = budgetState(spent, budget.amount_minor);
  return state === 'ok' ? null : { state, pct: Math.round(pct) };
}

export interface BudgetAlert {
  name: string;
  pct: number;
}

/**
 * Budget alerts for the daily summary: every budget of the current month whose category (with
 * its direct subcategories) has spent at least 80 % by today, with the category's name.
 */
export function budgetAlerts(
  categories: readonly FinCategory[],
  budgets: readonly Budget[],
  transactions: readonly Money[],
  today: string,
  rates: RateTable,
): BudgetAlert[] {
  const month = today.slice(0, 7);
  const upToToday = transactions.filter((t) => t.date.startsWith(month) && t.date <= today);
  const names = new Map(categories.map((c) => [c.id, c.name]));
  const alerts: BudgetAlert[] = [];
  for (const b of budgets) {
    if (b.month !== month) continue;
    const name = names.get(b.category_id);
    if (!name) continue;
    const spent = spendingOf(
      upToToday,
      withSubcategories(categories, b.category_id),
      b.currency,
      rates,
    );
    const { pct } = budgetState(spent, b.amount_minor);
    if (pct >= BUDGET_WARN_PCT) alerts.push({ name, pct: Math.round(pct) });
  }
  return alerts;
}
