// Reading one cell of a statement: amounts written the many ways banks write them, and dates as
// text or spreadsheet serial days. Both a CSV text and an XLSX cell land here as trimmed text.

import { clampedDate, isIsoDate } from '../dates';

/** Cell text as every reader hands it on: line breaks as "\n", trimmed. */
export function cellText(raw: string): string {
  return raw.replace(/\r\n?/g, '\n').trim();
}

const CURRENCY_MARKS = /[\s\u00a0\u202f₽$€]|руб\.?|byn|rub|pln|zł|usd|eur/giu;
const PLAIN_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;

/**
 * A statement amount as a signed number, or null when the cell is empty or not a number.
 * "−1 234,50 ₽" → −1234.5; "(500.00)" → −500; "1,234.56" → 1234.56; "1.234,5" → 1234.5.
 */
export function parseStatementAmount(cell: string): number | null {
  let s = cell.replace(CURRENCY_MARKS, '').replace(/\u2212/g, '-');
  if (!s) return null;
  let bracketed = false;
  if (s.startsWith('(') && s.endsWith(')')) {
    bracketed = true;
    s = s.slice(1, -1);
  }
  if (/,\d{1,2}$/.test(s)) s = s.replace(/\./g, '').replace(',', '.');
  else s = s.replace(/,/g, '');
  if (!PLAIN_NUMBER.test(s)) return null;
  const value = Number(s);
  if (!Number.isFinite(value)) return null;
  return bracketed ? -Math.abs(value) : value;
}

const SERIAL = /^\d{5}(?:\.\d+)?$/;
const ISO_PREFIX = /^(\d{4})-(\d{2})-(\d{2})(?!\d)/;
const DMY_PREFIX = /^(\d{1,2})[./](\d{1,2})[./](\d{2,4})(?!\d)/;

/** Day 0 of the spreadsheet serial dates of the 1900 system. */
const SERIAL_EPOCH_MS = Date.UTC(1899, 11, 30);

/** "YYYY-MM-DD" of a serial day counted from 1899-12-30 (the 1900 date system). */
export function serialDate(serial: number, epochMs = SERIAL_EPOCH_MS): string | null {
  if (!Number.isFinite(serial) || serial < 0) return null;
  const ms = epochMs + Math.floor(serial) * 86_400_000;
  const date = new Date(ms);
  if (Number.isNaN(date.getTime()) || date.getUTCFullYear() > 9999) return null;
  return date.toISOString().slice(0, 10);
}

/**
 * A statement date as "YYYY-MM-DD", or null: a serial day (five digits, optional fraction),
 * "YYYY-MM-DD…", or day.month.year / day/month/year with a two-digit year read as 20yy. A time
 * after the date is ignored; a date that does not exist (31.02.2025) is null.
 */
export function parseStatementDate(cell: string): string | null {
  const s = cell.trim();
  if (!s) return null;
  if (SERIAL.test(s)) return serialDate(Number(s));
  const iso = ISO_PREFIX.exec(s);
  if (iso) {
    const date = `${iso[1]}-${iso[2]}-${iso[3]}`;
    return isIsoDate(date) ? date : null;
  }
  const dmy = DMY_PREFIX.exec(s);
  if (!dmy) return null;
  const yearText = dmy[3] as string;
  const year = yearText.length === 2 ? 2000 + Number(yearText) : Number(yearText);
  const month = Number(dmy[2]);
  const day = Number(dmy[1]);
  if (month < 1 || month > 12 || day < 1) return null;
  const date = clampedDate(year, month, day);
  // Clamping is only for building the text: a day past the month's end is not a date.
  return Number(date.slice(8, 10)) === day && isIsoDate(date) ? date : null;
}

/** Statement currency texts (trimmed, upper case) → currency codes. */
export const STATEMENT_CURRENCY_CODES: Readonly<Record<string, string>> = Object.freeze({
  RUB: 'RUB',
  RUR: 'RUB',
  '₽': 'RUB',
  РУБ: 'RUB',
  BYN: 'BYN',
  BYR: 'BYN',
  USD: 'USD',
  EUR: 'EUR',
  PLN: 'PLN',
  USDT: 'USDT',
});
