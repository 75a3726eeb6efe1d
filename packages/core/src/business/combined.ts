// All businesses together: every record converted into the main currency at the rate of the
// 15th of its month.

import { convertMinor, type RateTable } from '../finance/rates';
import type { Currency } from '../format/money';
import { monthSummary, type Totals } from './figures';
import type { Business, BusinessRecord } from './model';

export interface CombinedRecords<R> {
  /** The records with `amount_minor` in minor units of the main currency. */
  records: R[];
  /** Some record had no rate and was left out. */
  missingRate: boolean;
}

/** The day whose rates convert a month's records. */
export function midMonthDate(month: string): string {
  return `${month}-15`;
}

/**
 * Converts the records of the listed businesses; records of other (deleted) businesses are
 * dropped, and so are records without a rate, which sets `missingRate`.
 */
export function combineRecords<
  R extends Pick<BusinessRecord, 'business_id' | 'month' | 'amount_minor'>,
>(
  records: readonly R[],
  businesses: readonly Pick<Business, 'id' | 'currency'>[],
  main: Currency,
  rates: RateTable,
): CombinedRecords<R> {
  const currencyOf = new Map(businesses.map((b) => [b.id, b.currency]));
  const out: R[] = [];
  let missingRate = false;
  for (const r of records) {
    const currency = currencyOf.get(r.business_id);
    if (currency === undefined) continue;
    const amount = convertMinor(r.amount_minor, currency, main, midMonthDate(r.month), rates);
    if (amount === null) {
      missingRate = true;
      continue;
    }
    out.push({ ...r, amount_minor: amount });
  }
  return { records: out, missingRate };
}

export interface BusinessMonthRow extends Totals {
  businessId: string;
}

/** The table of the combined view: each listed business's month in converted amounts. */
export function combinedMonthRows(
  converted: readonly Pick<
    BusinessRecord,
    'business_id' | 'month' | 'kind' | 'amount_minor' | 'category_id'
  >[],
  businesses: readonly Pick<Business, 'id'>[],
  month: string,
): BusinessMonthRow[] {
  return businesses.map((b) => {
    const s = monthSummary(
      converted.filter((r) => r.business_id === b.id),
      month,
    );
    return { businessId: b.id, revenue: s.revenue, cost: s.cost, profit: s.profit };
  });
}
