// Month figures of one business: the summary, changes against the previous month and the same
// month a year earlier, the twelve-month series, range totals and the cost bars.

import { addMonths, monthsEnding } from '../finance/dates';
import { roundTo } from '../round';
import type { BusinessRecord, CostCategory } from './model';

export { addMonths, monthsEnding };

type FigureRecord = Pick<BusinessRecord, 'month' | 'kind' | 'amount_minor' | 'category_id'>;
type TotalRecord = Pick<BusinessRecord, 'month' | 'kind' | 'amount_minor'>;

export interface Totals {
  revenue: number;
  cost: number;
  profit: number;
}

export interface MonthSummary extends Totals {
  month: string;
  /** Profit per revenue in per cent, one decimal; null without revenue. */
  margin: number | null;
  /** Cost sums by category id; costs without a category under null. */
  costByCategory: Map<string | null, number>;
}

export function monthSummary(records: readonly FigureRecord[], month: string): MonthSummary {
  let revenue = 0;
  let cost = 0;
  const costByCategory = new Map<string | null, number>();
  for (const r of records) {
    if (r.month !== month) continue;
    if (r.kind === 'revenue') {
      revenue += r.amount_minor;
    } else {
      cost += r.amount_minor;
      const key = r.category_id ?? null;
      costByCategory.set(key, (costByCategory.get(key) ?? 0) + r.amount_minor);
    }
  }
  const profit = revenue - cost;
  const margin = revenue > 0 ? roundTo((profit / revenue) * 100, 1) : null;
  return { month, revenue, cost, profit, margin, costByCategory };
}

/** Change in per cent with one decimal; null when there is nothing to compare with. */
export function percentChange(current: number, previous: number): number | null {
  if (previous === 0) return null;
  return roundTo(((current - previous) / Math.abs(previous)) * 100, 1);
}

/** Revenue and cost of the months from `from` to `to`, both included. */
export function rangeTotals(records: readonly TotalRecord[], from: string, to: string): Totals {
  let revenue = 0;
  let cost = 0;
  for (const r of records) {
    if (r.month < from || r.month > to) continue;
    if (r.kind === 'revenue') revenue += r.amount_minor;
    else cost += r.amount_minor;
  }
  return { revenue, cost, profit: revenue - cost };
}

export function hasRecordIn(records: readonly Pick<BusinessRecord, 'month'>[], month: string) {
  return records.some((r) => r.month === month);
}

export interface Changes {
  revenue: number | null;
  cost: number | null;
  profit: number | null;
}

function changes(current: Totals, previous: Totals): Changes {
  return {
    revenue: percentChange(current.revenue, previous.revenue),
    cost: percentChange(current.cost, previous.cost),
    profit: percentChange(current.profit, previous.profit),
  };
}

export interface MonthView {
  summary: MonthSummary;
  /** Against the month before. */
  vsPrevious: Changes;
  /** Against the same month a year earlier; null when that month has no record. */
  vsYearAgo: Changes | null;
}

/** What the month cards show for one business's records. */
export function monthView(records: readonly FigureRecord[], month: string): MonthView {
  const summary = monthSummary(records, month);
  const previous = monthSummary(records, addMonths(month, -1));
  const yearMonth = addMonths(month, -12);
  return {
    summary,
    vsPrevious: changes(summary, previous),
    vsYearAgo: hasRecordIn(records, yearMonth)
      ? changes(summary, monthSummary(records, yearMonth))
      : null,
  };
}

/** The summaries of the twelve months ending with `month`, oldest first. */
export function twelveMonths(records: readonly FigureRecord[], month: string): MonthSummary[] {
  return monthsEnding(month, 12).map((m) => monthSummary(records, m));
}

/** How a cost category is named: its name, none ("Без статьи") or unknown ("—"). */
export type CategoryLabel =
  { kind: 'category'; name: string } | { kind: 'none' } | { kind: 'unknown' };

export function categoryLabel(
  id: string | null,
  categories: readonly Pick<CostCategory, 'id' | 'name'>[],
): CategoryLabel {
  if (id === null) return { kind: 'none' };
  const c = categories.find((x) => x.id === id);
  return c ? { kind: 'category', name: c.name } : { kind: 'unknown' };
}

export interface CostBar {
  categoryId: string | null;
  label: CategoryLabel;
  amount: number;
  /** Part of the month's costs, 0–1. */
  share: number;
}

/** One bar per category of the month's costs, largest first. */
export function costBars(
  summary: Pick<MonthSummary, 'cost' | 'costByCategory'>,
  categories: readonly Pick<CostCategory, 'id' | 'name'>[],
): CostBar[] {
  const bars = [...summary.costByCategory].map(([categoryId, amount]) => ({
    categoryId,
    label: categoryLabel(categoryId, categories),
    amount,
    share: summary.cost > 0 ? amount / summary.cost : 0,
  }));
  return bars.sort((a, b) => b.amount - a.amount);
}
