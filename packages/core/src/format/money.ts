import { NUMBER_LOCALE } from './number';

export const CURRENCIES = ['RUB', 'BYN', 'EUR', 'USD', 'PLN', 'USDT'] as const;
export type Currency = (typeof CURRENCIES)[number];

const MINOR_DIGITS: Record<Currency, number> = {
  RUB: 2,
  BYN: 2,
  EUR: 2,
  USD: 2,
  PLN: 2,
  USDT: 6,
};

export const NOT_WHOLE_MINOR_UNITS = 'Сумма должна быть целым числом минимальных единиц';

export function currencyDigits(currency: Currency): number {
  return MINOR_DIGITS[currency];
}

const currencyFormats = new Map<Currency, Intl.NumberFormat>();
const usdtFormat = new Intl.NumberFormat(NUMBER_LOCALE, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 6,
});

function currencyFormat(currency: Currency): Intl.NumberFormat {
  let format = currencyFormats.get(currency);
  if (!format) {
    const digits = MINOR_DIGITS[currency];
    format = new Intl.NumberFormat(NUMBER_LOCALE, {
      style: 'currency',
      currency,
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
    });
    currencyFormats.set(currency, format);
  }
  return format;
}

/**
 * Writes an amount of minor units in its currency with ru-RU conventions in every language:
 * the currency style with exactly the currency's digits, USDT as 2–6 decimals and " USDT".
 * Throws when the amount is not a whole number of minor units.
 */
export function formatMoney(minor: number, currency: Currency): string {
  if (!Number.isInteger(minor)) throw new Error(NOT_WHOLE_MINOR_UNITS);
  const major = minor / 10 ** MINOR_DIGITS[currency];
  if (currency === 'USDT') return `${usdtFormat.format(major)} USDT`;
  return currencyFormat(currency).format(major);
}
