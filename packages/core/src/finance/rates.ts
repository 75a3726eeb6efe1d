// Exchange rates against USD by day and conversion between currencies through them.

import { isIsoDate } from './dates';
import { currencyDigits, isCurrency, type Currency } from './money';

/** One stored rate: units of `quote` per 1 USD on `date`. */
export interface FxRate {
  date: string;
  quote: string;
  rate: number;
}

interface Dated {
  date: string;
  rate: number;
}

/**
 * Per quote currency the rates sorted by date (rates above 0 only); adding a rate for a date
 * already present replaces it.
 */
export class RateTable {
  private readonly byQuote = new Map<string, Dated[]>();

  static from(rates: Iterable<FxRate>): RateTable {
    const table = new RateTable();
    for (const r of rates) table.add(r);
    return table;
  }

  add(rate: FxRate): void {
    if (!(Number.isFinite(rate.rate) && rate.rate > 0)) return;
    let list = this.byQuote.get(rate.quote);
    if (!list) {
      list = [];
      this.byQuote.set(rate.quote, list);
    }
    const i = lowerBound(list, rate.date);
    if (list[i]?.date === rate.date) list[i] = { date: rate.date, rate: rate.rate };
    else list.splice(i, 0, { date: rate.date, rate: rate.rate });
  }

  /**
   * Units of the currency per 1 USD valid on the date: USD and USDT are 1; otherwise the rate
   * of the latest date not after it, or null when the currency has none that early.
   */
  usdRate(currency: string, date: string): number | null {
    if (currency === 'USD' || currency === 'USDT') return 1;
    const list = this.byQuote.get(currency);
    if (!list) return null;
    const i = lowerBound(list, date);
    const hit = list[i]?.date === date ? list[i] : list[i - 1];
    return hit ? hit.rate : null;
  }

  /** The latest date of any stored rate, or null for an empty table. */
  latestDate(): string | null {
    let latest: string | null = null;
    for (const list of this.byQuote.values()) {
      const last = list[list.length - 1];
      if (last && (latest === null || last.date > latest)) latest = last.date;
    }
    return latest;
  }
}

/** First index whose date is not before the given date. */
function lowerBound(list: readonly Dated[], date: string): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if ((list[mid] as Dated).date < date) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * Minor units of `from` in minor units of `to` at the rates valid on the date, or null when
 * either rate is missing. The same currency passes unchanged.
 */
export function convertMinor(
  minor: number,
  from: Currency,
  to: Currency,
  date: string,
  rates: RateTable,
): number | null {
  if (from === to) return minor;
  const a = rates.usdRate(from, date);
  const b = rates.usdRate(to, date);
  if (a === null || b === null) return null;
  return Math.round((minor / 10 ** currencyDigits(from) / a) * b * 10 ** currencyDigits(to));
}

/** The "from" date of the next download: the latest stored date, or 1970-01-01 when empty. */
export function fxFromDate(latest: string | null): string {
  return latest ?? '1970-01-01';
}

/**
 * The rates of a `/fx` reply that can be stored: known currencies, real dates, numeric rates
 * above 0. Anything else in the reply is dropped.
 */
export function readFxReply(reply: unknown): FxRate[] {
  const list = (reply as { rates?: unknown } | null)?.rates;
  if (!Array.isArray(list)) return [];
  const out: FxRate[] = [];
  for (const item of list as unknown[]) {
    const r = item as { date?: unknown; quote?: unknown; rate?: unknown } | null;
    const rate = typeof r?.rate === 'string' ? Number(r.rate) : r?.rate;
    if (typeof r?.date !== 'string' || !isIsoDate(r.date) || !isCurrency(r.quote)) continue;
    if (typeof rate !== 'number' || !Number.isFinite(rate) || rate <= 0) continue;
    out.push({ date: r.date, quote: r.quote, rate });
  }
  return out;
}
