import { describe, expect, it } from 'vitest';
import { currentValueChanges, goalPeriod, monthPeriod, parseLinkedMetric } from './linked';

describe('parseLinkedMetric', () => {
  it.each([
    ['weight', { kind: 'weight' }],
    ['run_km', { kind: 'run_km' }],
    ['income_total', { kind: 'income_total' }],
    ['business_profit:b1', { kind: 'business_profit', id: 'b1' }],
    ['expense_category:c:2', { kind: 'expense_category', id: 'c:2' }],
    ['weight:x', null],
    ['business_revenue', null],
    ['business_revenue:', null],
    ['steps', null],
    ['', null],
    [null, null],
  ])('%s', (text, metric) => {
    expect(parseLinkedMetric(text)).toEqual(metric);
  });
});

describe('goalPeriod', () => {
  it.each([
    // Created late on 31 Jan in UTC: already 1 February in Warsaw.
    ['2026-01-31T23:30:00.000Z', '2026-03-31', { from: '2026-02-01', to: '2026-03-31' }],
    ['2026-01-31T10:00:00.000Z', null, { from: '2026-01-31', to: '2026-06-15' }],
  ])('created %s, due %s', (created_at, due_date, period) => {
    const p = goalPeriod({ created_at, due_date }, '2026-06-15', 'Europe/Warsaw');
    expect(p).toEqual(period);
    expect(monthPeriod(p)).toEqual({ from: period.from.slice(0, 7), to: period.to.slice(0, 7) });
  });
});

describe('currentValueChanges', () => {
  const goals = [
    { id: 'same', current_value: 81.4 },
    { id: 'moved', current_value: 81.4 },
    { id: 'gone', current_value: 81.4 },
    { id: 'first', current_value: null },
    { id: 'unasked', current_value: 5 },
  ];
  it('writes rounded values that differ, NULL for no value, nothing for goals not computed', () => {
    const values = new Map<string, number | null>([
      ['same', 81.401],
      ['moved', 80.125],
      ['gone', null],
      ['first', 12.3456],
    ]);
    expect(currentValueChanges(goals, values)).toEqual([
      { id: 'moved', current_value: 80.13 },
      { id: 'gone', current_value: null },
      { id: 'first', current_value: 12.35 },
    ]);
  });
});
