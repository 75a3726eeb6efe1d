import { describe, expect, it } from 'vitest';
import {
  formatClock,
  formatDayDotMonth,
  formatDueDate,
  formatDuration,
  formatMoney,
  formatMonthTitle,
  formatNumber,
  formatShortWeekdayDate,
  formatWeekdayDate,
  isLanguage,
  localeTagOf,
  NOT_WHOLE_MINOR_UNITS,
  type Currency,
  type Language,
} from './index';

// Intl writes grouping and currency gaps with no-break spaces; compare with plain ones.
const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, ' ');

describe('languages', () => {
  it.each([
    ['ru', 'ru-RU'],
    ['en', 'en-GB'],
    ['pl', 'pl-PL'],
    ['de', 'de-DE'],
  ] as const)('%s formats as %s', (language, tag) => {
    expect(localeTagOf(language)).toBe(tag);
  });

  it.each([
    ['ru', true],
    ['de', true],
    ['RU', false],
    ['uk', false],
    ['', false],
    [null, false],
  ])('isLanguage(%j) is %s', (value, expected) => {
    expect(isLanguage(value)).toBe(expected);
  });
});

describe('formatMoney', () => {
  it.each<[number, Currency, string]>([
    [123456, 'RUB', '1 234,56 ₽'],
    [100000, 'RUB', '1 000,00 ₽'],
    [5, 'RUB', '0,05 ₽'],
    [-250050, 'RUB', '-2 500,50 ₽'],
    [3500, 'BYN', '35,00 BYN'],
    [1999, 'EUR', '19,99 €'],
    [1200, 'USD', '12,00 $'],
    [123456789, 'PLN', '1 234 567,89 PLN'],
    [12000000, 'USDT', '12,00 USDT'],
    [12345678, 'USDT', '12,345678 USDT'],
    [1500000, 'USDT', '1,50 USDT'],
    [1, 'USDT', '0,000001 USDT'],
    [0, 'USD', '0,00 $'],
  ])('%d %s → %s', (minor, currency, expected) => {
    expect(plain(formatMoney(minor, currency))).toBe(expected);
  });

  it.each([12.5, Number.NaN, Number.POSITIVE_INFINITY])('refuses %d minor units', (minor) => {
    expect(() => formatMoney(minor, 'RUB')).toThrow(NOT_WHOLE_MINOR_UNITS);
  });
});

describe('formatNumber', () => {
  it.each([
    [1234.5, '1 234,5'],
    [2, '2'],
    [0.125, '0,13'],
    [-0.125, '-0,12'],
    [1000000, '1 000 000'],
    [3.14159, '3,14'],
  ])('%d → %s', (value, expected) => {
    expect(plain(formatNumber(value))).toBe(expected);
  });
});

describe('formatDuration', () => {
  const ru = { h: 'ч', min: 'мин' };
  it.each([
    [90, '1 ч 30 мин'],
    [60, '1 ч'],
    [45, '45 мин'],
    [0, '0 мин'],
    [600, '10 ч'],
    [1441, '24 ч 1 мин'],
    [29.6, '30 мин'],
    [-90, '−1 ч 30 мин'],
  ])('%d minutes → %s', (minutes, expected) => {
    expect(formatDuration(minutes, ru)).toBe(expected);
  });

  it('uses the units it is given', () => {
    expect(formatDuration(135, { h: 'h', min: 'min' })).toBe('2 h 15 min');
  });
});

describe('dates follow the interface language', () => {
  it.each<[Language, string, string, string, string]>([
    ['ru', '25 нояб. 2026 г.', 'Ноябрь 2026', 'Среда, 25 ноября', 'Ср, 25 нояб.'],
    ['en', '25 Nov 2026', 'November 2026', 'Wednesday 25 November', 'Wed 25 Nov'],
    ['pl', '25 lis 2026', 'Listopad 2026', 'Środa, 25 listopada', 'Śr., 25 lis'],
    ['de', '25. Nov. 2026', 'November 2026', 'Mittwoch, 25. November', 'Mi., 25. Nov.'],
  ])('%s', (language, due, month, weekday, shortWeekday) => {
    expect(plain(formatDueDate('2026-11-25', language))).toBe(due);
    expect(formatMonthTitle('2026-11', language)).toBe(month);
    expect(formatMonthTitle('2026-11-25', language)).toBe(month);
    expect(plain(formatWeekdayDate('2026-11-25', language))).toBe(weekday);
    expect(plain(formatShortWeekdayDate('2026-11-25', language))).toBe(shortWeekday);
  });

  it('keeps the calendar day whatever the process zone', () => {
    expect(plain(formatDueDate('2026-01-01', 'en'))).toBe('1 Jan 2026');
    expect(plain(formatDueDate('2026-12-31', 'en'))).toBe('31 Dec 2026');
  });

  it('refuses text that is not a date', () => {
    expect(() => formatDueDate('25.11.2026', 'ru')).toThrow();
  });

  it.each<[number, string, string]>([
    [Date.UTC(2026, 2, 10, 7, 5), 'Europe/Warsaw', '08:05'],
    [Date.UTC(2026, 2, 10, 23, 30), 'Europe/Moscow', '02:30'],
    [Date.UTC(2026, 2, 10, 0, 0), 'UTC', '00:00'],
  ])('clock %d in %s → %s', (instant, zone, expected) => {
    for (const language of ['ru', 'en', 'pl', 'de'] as const) {
      expect(formatClock(instant, zone, language)).toBe(expected);
    }
  });

  it('writes day.month with two digits each', () => {
    expect(formatDayDotMonth('2026-03-07')).toBe('07.03');
  });
});
