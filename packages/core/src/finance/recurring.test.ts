import { describe, expect, it } from 'vitest';
import {
  dueItems,
  firstOccurrenceFrom,
  monthlyEstimate,
  nextDateOnSave,
  nextOccurrence,
  recurringKey,
  recurringReminders,
  type RecurringItem,
  type RecurringPeriod,
} from './recurring';

describe('nextOccurrence', () => {
  it.each<[RecurringPeriod, string, string, string]>([
    ['monthly', '2025-01-31', '2025-01-31', '2025-02-28'],
    ['monthly', '2025-01-31', '2025-02-28', '2025-03-31'],
    ['monthly', '2025-01-31', '2025-03-31', '2025-04-30'],
    ['monthly', '2024-01-31', '2024-01-31', '2024-02-29'],
    ['monthly', '2025-01-30', '2025-02-28', '2025-03-30'],
    ['monthly', '2025-01-15', '2025-01-20', '2025-02-15'],
    ['monthly', '2025-01-15', '2025-01-14', '2025-01-15'],
    ['monthly', '2025-12-31', '2025-12-31', '2026-01-31'],
    ['monthly', '2025-11-30', '2025-12-30', '2026-01-30'],
    ['weekly', '2025-03-03', '2025-03-17', '2025-03-24'],
    ['weekly', '2025-03-03', '2025-03-03', '2025-03-10'],
    ['weekly', '2025-03-03', '2025-03-05', '2025-03-10'],
    ['weekly', '2025-12-29', '2025-12-31', '2026-01-05'],
    ['weekly', '2025-03-03', '2025-02-20', '2025-03-03'],
    ['yearly', '2024-02-29', '2024-02-29', '2025-02-28'],
    ['yearly', '2024-02-29', '2025-02-28', '2026-02-28'],
    ['yearly', '2024-02-29', '2027-02-28', '2028-02-29'],
    ['yearly', '2025-06-10', '2025-06-09', '2025-06-10'],
    ['yearly', '2025-06-10', '2025-06-10', '2026-06-10'],
    ['yearly', '2025-12-31', '2025-12-31', '2026-12-31'],
  ])('%s from %s after %s → %s', (period, anchor, after, expected) => {
    expect(nextOccurrence(period, anchor, after)).toBe(expected);
  });

  it('works off missed months one at a time from the anchor day', () => {
    const dates: string[] = [];
    let d = '2025-01-31';
    for (let i = 0; i < 5; i++) dates.push((d = nextOccurrence('monthly', '2025-01-31', d)));
    expect(dates).toEqual(['2025-02-28', '2025-03-31', '2025-04-30', '2025-05-31', '2025-06-30']);
  });
});

describe('first date and next date on save', () => {
  it.each<[RecurringPeriod, string, string, string]>([
    ['monthly', '2025-01-31', '2025-03-10', '2025-03-31'],
    ['monthly', '2025-01-10', '2025-03-10', '2025-03-10'],
    ['monthly', '2025-05-01', '2025-03-10', '2025-05-01'],
    ['weekly', '2025-03-03', '2025-03-12', '2025-03-17'],
    ['weekly', '2025-03-03', '2025-03-10', '2025-03-10'],
    ['yearly', '2020-02-29', '2025-03-01', '2026-02-28'],
  ])('%s anchored %s, today %s → %s', (period, anchor, today, expected) => {
    expect(firstOccurrenceFrom(period, anchor, today)).toBe(expected);
  });

  it('keeps next_date while anchor and period stay', () => {
    const before = {
      period: 'monthly' as const,
      anchor_date: '2025-01-10',
      next_date: '2025-02-10',
    };
    expect(nextDateOnSave(before, 'monthly', '2025-01-10', '2025-06-01')).toBe('2025-02-10');
    expect(nextDateOnSave(before, 'weekly', '2025-01-10', '2025-06-01')).toBe('2025-06-06');
    expect(nextDateOnSave(before, 'monthly', '2025-01-12', '2025-06-01')).toBe('2025-06-12');
    expect(nextDateOnSave(null, 'monthly', '2025-07-01', '2025-06-01')).toBe('2025-07-01');
  });
});

const item = (fields: Partial<RecurringItem>): RecurringItem => ({
  id: 'r1',
  kind: 'expense',
  title: 'Аренда',
  amount_minor: 120000,
  currency: 'RUB',
  category_id: 'def-cat-0',
  account_id: null,
  period: 'monthly',
  anchor_date: '2025-01-10',
  next_date: '2025-03-10',
  remind_days: 1,
  active: true,
  ...fields,
});

describe('estimate, due items, keys', () => {
  it('estimates a month from active expense items in the main currency', () => {
    const items = [
      item({ amount_minor: 120000 }),
      item({ period: 'weekly', amount_minor: 1000 }),
      item({ period: 'yearly', amount_minor: 1000 }),
      item({ currency: 'EUR', amount_minor: 999999 }),
      item({ kind: 'income', amount_minor: 999999 }),
      item({ active: false, amount_minor: 999999 }),
    ];
    expect(monthlyEstimate(items, 'RUB')).toBe(120000 + 4333 + 83);
    expect(monthlyEstimate(items, 'USD')).toBe(0);
  });

  it('lists active items that have come due', () => {
    const items = [
      item({ id: 'a', next_date: '2025-03-09' }),
      item({ id: 'b', next_date: '2025-03-10' }),
      item({ id: 'c', next_date: '2025-03-11' }),
      item({ id: 'd', next_date: '2025-01-01', active: false }),
    ];
    expect(dueItems(items, '2025-03-10').map((i) => i.id)).toEqual(['a', 'b']);
    expect(recurringKey('a', '2025-03-09')).toBe('rec:a:2025-03-09');
  });
});

describe('recurringReminders', () => {
  const now = Date.parse('2025-03-01T12:00:00Z');
  it('reminds at 10:00 local on next date minus the days, within a week from today', () => {
    const items = [
      item({ id: 'in10d3', next_date: '2025-03-11', remind_days: 3 }),
      item({ id: 'in10d2', next_date: '2025-03-11', remind_days: 2 }),
      item({ id: 'today', next_date: '2025-03-01', remind_days: 0 }),
      item({ id: 'tomorrow', next_date: '2025-03-02', remind_days: 0 }),
      item({ id: 'none', next_date: '2025-03-03', remind_days: null }),
      item({ id: 'off', next_date: '2025-03-03', active: false }),
    ];
    expect(recurringReminders(items, now, '2025-03-01', 'Europe/Moscow')).toEqual([
      { keyText: 'rec|in10d3|2025-03-11', at: '2025-03-08T07:00:00.000Z', item: items[0] },
      { keyText: 'rec|tomorrow|2025-03-02', at: '2025-03-02T07:00:00.000Z', item: items[3] },
    ]);
    // Before 10:00 local the same day's reminder is still ahead.
    const early = recurringReminders(
      items,
      Date.parse('2025-03-01T06:00:00Z'),
      '2025-03-01',
      'Europe/Moscow',
    );
    expect(early.map((r) => r.item.id)).toContain('today');
  });

  it('takes the zone offset of the reminder day itself', () => {
    const summer = [item({ next_date: '2025-03-31', remind_days: 0 })];
    expect(
      recurringReminders(
        summer,
        Date.parse('2025-03-28T00:00:00Z'),
        '2025-03-28',
        'Europe/Warsaw',
      )[0]?.at,
    ).toBe('2025-03-31T08:00:00.000Z');
  });
});
