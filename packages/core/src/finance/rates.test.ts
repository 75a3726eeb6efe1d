import { describe, expect, it } from 'vitest';
import { convertMinor, fxFromDate, RateTable, readFxReply } from './rates';

const table = () =>
  RateTable.from([
    { date: '2025-03-10', quote: 'EUR', rate: 0.9 },
    { date: '2025-03-01', quote: 'EUR', rate: 0.95 },
    { date: '2025-03-01', quote: 'RUB', rate: 90 },
    { date: '2025-03-10', quote: 'RUB', rate: 100 },
    { date: '2025-03-20', quote: 'RUB', rate: 0 },
    { date: '2025-03-05', quote: 'PLN', rate: 4 },
  ]);

describe('RateTable', () => {
  it.each([
    ['EUR', '2025-03-01', 0.95],
    ['EUR', '2025-03-09', 0.95],
    ['EUR', '2025-03-10', 0.9],
    ['EUR', '2030-01-01', 0.9],
    ['EUR', '2025-02-28', null],
    ['RUB', '2025-03-25', 100],
    ['PLN', '2025-03-04', null],
    ['BYN', '2025-03-10', null],
    ['USD', '1990-01-01', 1],
    ['USDT', '1990-01-01', 1],
  ])('usdRate(%s, %s) = %s', (currency, date, rate) => {
    expect(table().usdRate(currency, date)).toBe(rate);
  });

  it('replaces the rate of a date already present, keeps dates sorted and knows the latest', () => {
    const t = table();
    t.add({ date: '2025-03-01', quote: 'EUR', rate: 0.5 });
    t.add({ date: '2025-03-05', quote: 'EUR', rate: 0.7 });
    expect(t.usdRate('EUR', '2025-03-01')).toBe(0.5);
    expect(t.usdRate('EUR', '2025-03-07')).toBe(0.7);
    expect(t.usdRate('EUR', '2025-03-12')).toBe(0.9);
    expect(t.latestDate()).toBe('2025-03-10');
    expect(new RateTable().latestDate()).toBeNull();
    expect(fxFromDate(null)).toBe('1970-01-01');
    expect(fxFromDate('2025-03-10')).toBe('2025-03-10');
  });
});

describe('convertMinor', () => {
  it.each<
    [
      number,
      'RUB' | 'EUR' | 'USD' | 'USDT' | 'PLN' | 'BYN',
      'RUB' | 'EUR' | 'USD' | 'USDT' | 'PLN' | 'BYN',
      string,
      number | null,
    ]
  >([
    // 100.00 EUR on 03-05: EUR 0.95 and RUB 90 of 03-01 → 100 / 0.95 × 90 = 9473.68 RUB
    [10000, 'EUR', 'RUB', '2025-03-05', 947368],
    [10000, 'EUR', 'RUB', '2025-03-10', 1111111],
    [10000, 'EUR', 'RUB', '2025-02-28', null],
    [10000, 'RUB', 'RUB', '1900-01-01', 10000],
    [1_000_000, 'USDT', 'USD', '1900-01-01', 100],
    [100, 'USD', 'USDT', '1900-01-01', 1_000_000],
    [9000, 'RUB', 'USDT', '2025-03-01', 1_000_000],
    [400, 'PLN', 'EUR', '2025-03-05', 95],
    [100, 'BYN', 'USD', '2025-03-05', null],
  ])('%d %s → %s on %s', (minor, from, to, date, expected) => {
    expect(convertMinor(minor, from, to, date, table())).toBe(expected);
  });
});

describe('readFxReply', () => {
  it('keeps real dates, known currencies and rates above 0', () => {
    expect(
      readFxReply({
        rates: [
          { date: '2025-03-01', quote: 'EUR', rate: 0.92 },
          { date: '2025-03-01', quote: 'RUB', rate: '91.5' },
          { date: '2025-03-01', quote: 'PLN', rate: 0 },
          { date: '2025-03-01', quote: 'BYN', rate: -3 },
          { date: '2025-02-30', quote: 'EUR', rate: 1 },
          { date: '2025-03-01', quote: 'XYZ', rate: 1 },
          { date: '2025-03-01', quote: 'EUR', rate: 'abc' },
          null,
        ],
      }),
    ).toEqual([
      { date: '2025-03-01', quote: 'EUR', rate: 0.92 },
      { date: '2025-03-01', quote: 'RUB', rate: 91.5 },
    ]);
    expect(readFxReply({})).toEqual([]);
    expect(readFxReply(null)).toEqual([]);
  });
});
