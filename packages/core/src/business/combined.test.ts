import { describe, expect, it } from 'vitest';
import { RateTable } from '../finance/rates';
import { combinedMonthRows, combineRecords } from './combined';
import { monthSummary } from './figures';
import { business, rec } from './testing';

// Units per 1 USD.
const rates = RateTable.from([
  { date: '2026-02-14', quote: 'RUB', rate: 90 },
  { date: '2026-02-15', quote: 'RUB', rate: 100 },
  { date: '2026-02-16', quote: 'RUB', rate: 120 },
  { date: '2026-03-10', quote: 'RUB', rate: 100 },
  { date: '2026-03-15', quote: 'EUR', rate: 0.8 },
  { date: '2026-03-31', quote: 'RUB', rate: 50 },
]);

const businesses = [
  business({ id: 'rub', currency: 'RUB' }),
  business({ id: 'usdt', currency: 'USDT' }),
  business({ id: 'eur', currency: 'EUR' }),
];

describe('combineRecords', () => {
  it('converts each record at the rate of the 15th of its month', () => {
    const records = [
      // 10 000 RUB on 15 February at 100 = 100 USD, not at the 14th's or the 16th's rate.
      rec('2026-02', 'revenue', 1_000_000, { business_id: 'rub' }),
      // 15 March: the rate of the 10th (the 31st's 50 comes later).
      rec('2026-03', 'cost', 500_000, { business_id: 'rub' }),
    ];
    expect(combineRecords(records, businesses, 'USD', rates)).toEqual({
      records: [
        { ...records[0], amount_minor: 10_000 },
        { ...records[1], amount_minor: 5_000 },
      ],
      missingRate: false,
    });
    // Into EUR: 5 000 RUB = 50 USD = 40 EUR in March; February has no EUR rate yet.
    const eur = combineRecords(records, businesses, 'EUR', rates);
    expect(eur.records.map((r) => r.amount_minor)).toEqual([4_000]);
    expect(eur.missingRate).toBe(true);
  });

  it('a USDT business with six minor digits converts 1:1 into USD', () => {
    const records = [rec('2026-03', 'revenue', 12_345_678, { business_id: 'usdt' })];
    expect(combineRecords(records, businesses, 'USD', rates).records[0]?.amount_minor).toBe(1_235);
  });

  it('drops records of businesses not listed, without the missing-rate note', () => {
    const records = [
      rec('2026-03', 'revenue', 100, { business_id: 'deleted' }),
      rec('2026-03', 'revenue', 100, { business_id: 'eur' }),
    ];
    const r = combineRecords(records, businesses, 'EUR', rates);
    expect(r).toEqual({ records: [records[1]], missingRate: false });
  });

  it('leaves out records without a rate and says so; the summary runs on the rest', () => {
    const records = [
      rec('2026-01', 'revenue', 1_000_000, { business_id: 'rub' }),
      rec('2026-03', 'revenue', 1_000_000, { business_id: 'rub' }),
      rec('2026-03', 'revenue', 2_000, { business_id: 'usdt' }),
      rec('2026-03', 'cost', 1_600, { business_id: 'eur' }),
    ];
    const r = combineRecords(records, businesses, 'USD', rates);
    expect(r.missingRate).toBe(true);
    // 100 USD + 0.002 USDT (rounds to 0 cents) − 16 EUR (20 USD).
    expect(monthSummary(r.records, '2026-03')).toMatchObject({
      revenue: 10_000,
      cost: 2_000,
      profit: 8_000,
      margin: 80,
    });
    expect(combinedMonthRows(r.records, businesses, '2026-03')).toEqual([
      { businessId: 'rub', revenue: 10_000, cost: 0, profit: 10_000 },
      { businessId: 'usdt', revenue: 0, cost: 0, profit: 0 },
      { businessId: 'eur', revenue: 0, cost: 2_000, profit: -2_000 },
    ]);
  });
});
