import { describe, expect, it } from 'vitest';
import {
  formatMoneyOrDash,
  isStorableMinor,
  minorToInput,
  parseAmount,
  parsePositiveAmount,
  toMinor,
  type Currency,
} from './money';

const plain = (s: string) => s.replace(/[\u00a0\u202f]/g, ' ');

describe('parseAmount', () => {
  it.each<[string, Currency, ReturnType<typeof parseAmount>]>([
    ['1 234,56', 'RUB', { ok: true, minor: 123456 }],
    ['1\u00a0234,56', 'RUB', { ok: true, minor: 123456 }],
    ['1\u202f234.5', 'EUR', { ok: true, minor: 123450 }],
    ['12,5', 'USD', { ok: true, minor: 1250 }],
    ['12.50', 'USD', { ok: true, minor: 1250 }],
    ['  7 ', 'PLN', { ok: true, minor: 700 }],
    ['-5', 'RUB', { ok: true, minor: -500 }],
    ['-0', 'RUB', { ok: true, minor: 0 }],
    ['0,000001', 'USDT', { ok: true, minor: 1 }],
    ['1', 'USDT', { ok: true, minor: 1_000_000 }],
    ['0,001', 'RUB', { ok: false, error: 'too_many_decimals' }],
    ['0,0000001', 'USDT', { ok: false, error: 'too_many_decimals' }],
    ['1,2,3', 'RUB', { ok: false, error: 'invalid' }],
    ['1.234,56', 'RUB', { ok: false, error: 'invalid' }],
    ['12 руб', 'RUB', { ok: false, error: 'invalid' }],
    ['abc', 'RUB', { ok: false, error: 'invalid' }],
    ['', 'RUB', { ok: false, error: 'invalid' }],
    ['+5', 'RUB', { ok: false, error: 'invalid' }],
    [',5', 'RUB', { ok: false, error: 'invalid' }],
    ['90071992547409,91', 'RUB', { ok: true, minor: 9007199254740991 }],
    ['90071992547409,92', 'RUB', { ok: false, error: 'too_large' }],
    ['9007199254,740992', 'USDT', { ok: false, error: 'too_large' }],
  ])('%j in %s', (text, currency, expected) => {
    expect(parseAmount(text, currency)).toEqual(expected);
  });

  it('forms take only amounts above 0', () => {
    expect(parsePositiveAmount('-5', 'RUB')).toBeNull();
    expect(parsePositiveAmount('0', 'RUB')).toBeNull();
    expect(parsePositiveAmount('0,01', 'RUB')).toBe(1);
  });
});

describe('toMinor and minorToInput', () => {
  it.each<[number, Currency, number]>([
    [1500, 'RUB', 150000],
    [12.5, 'USD', 1250],
    [1.005, 'EUR', 101],
    [0.004, 'RUB', 0],
    [0.005, 'RUB', 1],
    [1234.5, 'RUB', 123450],
    [0.1234567, 'USDT', 123457],
    [-12.345, 'USD', -1235],
    [0.1 + 0.2, 'USD', 30],
    [19.99, 'RUB', 1999],
    [1.015, 'USD', 102],
    [4.35, 'USD', 435],
    [1e-7, 'USDT', 0],
    [2.5e-7, 'USDT', 0],
    [9.5e-7, 'USDT', 1],
  ])('toMinor(%d, %s) = %d', (amount, currency, minor) => {
    expect(toMinor(amount, currency)).toBe(minor);
  });

  it.each<[number, Currency, string]>([
    [123456, 'RUB', '1234,56'],
    [1250, 'USD', '12,5'],
    [700, 'PLN', '7'],
    [5, 'RUB', '0,05'],
    [1, 'USDT', '0,000001'],
    [-150, 'EUR', '-1,5'],
  ])('minorToInput(%d, %s) = %s, and reads back', (minor, currency, text) => {
    expect(minorToInput(minor, currency)).toBe(text);
    expect(parseAmount(text, currency)).toEqual({ ok: true, minor });
  });

  it('formats with a dash for an absent amount and checks storable amounts', () => {
    expect(formatMoneyOrDash(null, 'RUB')).toBe('—');
    expect(plain(formatMoneyOrDash(123456, 'RUB'))).toBe('1 234,56 ₽');
    expect([1, 0, -1, 1.5, 2 ** 53, '5'].map(isStorableMinor)).toEqual([
      true,
      false,
      false,
      false,
      false,
      false,
    ]);
  });
});
