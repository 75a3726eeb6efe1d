// What linked goals read from money: income of a period, or the expenses of one category with
// its direct subcategories, in major units of the main currency. A transaction without a rate
// for its date is skipped, as in every other total.

import { withSubcategories, type FinCategory } from './categories';
import { currencyDigits, type Currency } from './money';
import { convertMinor, type RateTable } from './rates';
import type { Money } from './totals';

export type FinanceMetric = { kind: 'income_total' } | { kind: 'expense_category'; id: string };

/**
 * The metric's value over the dates `from`–`to` (both included). For a category metric the
 * category and its direct children count, archived ones included.
 */
export function financeMetricValue(
  metric: FinanceMetric,
  transactions: readonly (Money & { deleted_at?: string | null })[],
  categories: readonly Pick<FinCategory, 'id' | 'parent_id' | 'deleted_at'>[],
  main: Currency,
  rates: RateTable,
  from: string,
  to: string,
): number {
  const kind = metric.kind === 'income_total' ? 'income' : 'expense';
  const ids =
    metric.kind === 'expense_category' ? new Set(withSubcategories(categories, metric.id)) : null;
  let minor = 0;
  for (const t of transactions) {
    if (t.deleted_at || t.kind !== kind || t.date < from || t.date > to) continue;
    if (ids && !ids.has(t.category_id)) continue;
    const v = convertMinor(t.amount_minor, t.currency, main, t.date, rates);
    if (v !== null) minor += v;
  }
  return minor / 10 ** currencyDigits(main);
}
