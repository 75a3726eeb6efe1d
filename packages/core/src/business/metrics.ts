// What linked goals read from businesses: one revenue and one profit metric per business, the
// figures of whole months in major units of the business currency, never converted.

import { currencyDigits } from '../format/money';
import { rangeTotals, type Totals } from './figures';
import type { Business, BusinessRecord } from './model';

export type BusinessMetricKind = 'business_revenue' | 'business_profit';

export interface BusinessMetricChoice {
  /** The stored `linked_metric` text: kind, colon, business id. */
  metric: string;
  kind: BusinessMetricKind;
  businessId: string;
  title: string;
}

/** The revenue and the profit metric of every listed business, in list order. */
export function businessMetricChoices(
  businesses: readonly Pick<Business, 'id' | 'title'>[],
): BusinessMetricChoice[] {
  return businesses.flatMap((b) =>
    (['business_revenue', 'business_profit'] as const).map((kind) => ({
      metric: `${kind}:${b.id}`,
      kind,
      businessId: b.id,
      title: b.title,
    })),
  );
}

type MetricRecord = Pick<
  BusinessRecord,
  'business_id' | 'month' | 'kind' | 'amount_minor' | 'deleted_at'
>;

/** Revenue, cost and profit per month of one business's live records, in minor units. */
export function monthlyTotals(
  records: readonly MetricRecord[],
  businessId: string,
): Map<string, Totals> {
  const out = new Map<string, Totals>();
  for (const r of records) {
    if (r.business_id !== businessId || r.deleted_at) continue;
    const t = out.get(r.month) ?? { revenue: 0, cost: 0, profit: 0 };
    if (r.kind === 'revenue') t.revenue += r.amount_minor;
    else t.cost += r.amount_minor;
    t.profit = t.revenue - t.cost;
    out.set(r.month, t);
  }
  return out;
}

/**
 * The value of a business metric over the months `from`–`to` (both included), in major units;
 * null when the business is missing or deleted.
 */
export function businessMetricValue(
  kind: BusinessMetricKind,
  business: Pick<Business, 'id' | 'currency' | 'deleted_at'> | null | undefined,
  records: readonly MetricRecord[],
  from: string,
  to: string,
): number | null {
  if (!business || business.deleted_at) return null;
  const own = records.filter((r) => r.business_id === business.id && !r.deleted_at);
  const totals = rangeTotals(own, from, to);
  const minor = kind === 'business_revenue' ? totals.revenue : totals.profit;
  return minor / 10 ** currencyDigits(business.currency);
}
