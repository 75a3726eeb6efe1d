// Amounts as whole minor units of their own currency: reading typed text, writing it back for
// editing, and decimal amounts from outside (statements) turned into minor units.

import { CURRENCIES, currencyDigits, formatMoney, type Currency } from '../format/money';

export { CURRENCIES, currencyDigits, formatMoney, type Currency };

export type FinKind = 'income' | 'expense';
export const FIN_KINDS: readonly FinKind[] = ['expense', 'income'];

/** The currencies the main-currency selector offers (all but USDT). */
export const MAIN_CURRENCY_CHOICES: readonly Currency[] = CURRENCIES.filter((c) => c !== 'USDT');

export function isCurrency(value: unknown): value is Currency {
  return typeof value === 'string' && (CURRENCIES as readonly string[]).includes(value);
}

export type AmountError = 'invalid' | 'too_many_decimals' | 'too_large';

export type AmountResult = { ok: true; minor: number } | { ok: false; error: AmountError };

const AMOUNT = /^(-?)(\d+)(?:\.(\d+))?$/;

/**
 * Reads a typed amount into signed minor units: white space (also U+00A0 and U+202F) is dropped
 * and the first comma is the decimal point. Forms accept only results above 0.
 */
export function parseAmount(text: string, currency: Currency): AmountResult {
  const compact = text.replace(/[\s\u00a0\u202f]+/g, '').replace(',', '.');
  const m = AMOUNT.exec(compact);
  if (!m) return { ok: false, error: 'invalid' };
  const digits = currencyDigits(currency);
  const fraction = m[3] ?? '';
  if (fraction.length > digits) return { ok: false, error: 'too_many_decimals' };
  const whole = BigInt(m[2] ?? '0') * 10n ** BigInt(digits) + BigInt(fraction.padEnd(digits, '0'));
  if (whole > BigInt(Number.MAX_SAFE_INTEGER)) return { ok: false, error: 'too_large' };
  const minor = Number(whole);
  return { ok: true, minor: m[1] && minor !== 0 ? -minor : minor };
}

/** The amount as the user typed it when valid and above 0, else null. */
export function parsePositiveAmount(text: string, currency: Currency): number | null {
  const r = parseAmount(text, currency);
  return r.ok && r.minor > 0 ? r.minor : null;
}

/** A decimal major amount in minor units: round(amount × 10^digits), halves away from zero. */
export function toMinor(amount: number, currency: Currency): number {
  const digits = currencyDigits(currency);
  // Most amounts land on a whole number of minor units at once; the rest go through the shortest
  // decimal text, so 1.005 EUR is 101 cents and not 100.
  const direct = Math.abs(amount) * 10 ** digits;
  const nearest = Math.round(direct);
  if (Math.abs(direct - nearest) < 1e-6 && Number.isSafeInteger(nearest)) {
    return amount < 0 && nearest !== 0 ? -nearest : nearest;
  }
  const [mantissa, exponent = '0'] = String(Math.abs(amount)).split('e');
  const scaled = Number(`${mantissa}e${Number(exponent) + digits}`);
  const minor = Math.round(scaled);
  return amount < 0 && minor !== 0 ? -minor : minor;
}

/** The stored amount as the edit field shows it: major units with a comma, no grouping. */
export function minorToInput(minor: number, currency: Currency): string {
  const digits = currencyDigits(currency);
  const sign = minor < 0 ? '-' : '';
  const abs = Math.abs(Math.trunc(minor));
  if (digits === 0) return `${sign}${abs}`;
  const text = String(abs).padStart(digits + 1, '0');
  const whole = text.slice(0, -digits);
  const fraction = text.slice(-digits).replace(/0+$/, '');
  return fraction ? `${sign}${whole},${fraction}` : `${sign}${whole}`;
}

/** formatMoney, with "—" for an absent amount. */
export function formatMoneyOrDash(minor: number | null | undefined, currency: Currency): string {
  return minor === null || minor === undefined ? '—' : formatMoney(minor, currency);
}

/** True iff the value can be stored as an amount: a safe integer above 0. */
export function isStorableMinor(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0;
}
