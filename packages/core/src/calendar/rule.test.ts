import { describe, expect, it } from 'vitest';
import {
  buildRule,
  cutOffBefore,
  defaultRepeatEnd,
  moveRuleDate,
  repeatLabelData,
  ruleToRepeatFields,
  splitRule,
  type RepeatFields,
} from './rule';

const never = { kind: 'never' } as const;
const f = (choice: RepeatFields['choice'], extra: Partial<RepeatFields> = {}): RepeatFields => ({
  choice,
  weekdays: [],
  end: never,
  ...extra,
});

describe('buildRule', () => {
  it.each([
    ['none', f('none'), '2025-09-30', null],
    ['daily', f('daily'), '2025-09-30', 'FREQ=DAILY'],
    ['weekdays', f('weekdays'), '2025-09-30', 'FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR'],
    ['weekly, none chosen: the date’s day', f('weekly'), '2025-09-30', 'FREQ=WEEKLY;BYDAY=TU'],
    [
      'weekly, in the order chosen',
      f('weekly', { weekdays: ['FR', 'MO', 'FR'] }),
      '2025-09-30',
      'FREQ=WEEKLY;BYDAY=FR,MO',
    ],
    [
      'monthly nth on Tuesday the 30th: last',
      f('monthly_nth'),
      '2025-09-30',
      'FREQ=MONTHLY;BYDAY=-1TU',
    ],
    ['monthly nth on Tuesday the 15th', f('monthly_nth'), '2026-09-15', 'FREQ=MONTHLY;BYDAY=3TU'],
    ['monthly day on the 15th', f('monthly_day'), '2026-09-15', 'FREQ=MONTHLY;BYMONTHDAY=15'],
    ['yearly', f('yearly'), '2026-02-05', 'FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=5'],
    [
      'until a date',
      f('daily', { end: { kind: 'until', date: '2025-10-30' } }),
      '2025-09-30',
      'FREQ=DAILY;UNTIL=20251030T235959Z',
    ],
    [
      'after N times',
      f('daily', { end: { kind: 'count', count: 7.9 } }),
      '2025-09-30',
      'FREQ=DAILY;COUNT=7',
    ],
    [
      'after 0 times is once',
      f('daily', { end: { kind: 'count', count: 0 } }),
      '2025-09-30',
      'FREQ=DAILY;COUNT=1',
    ],
  ])('%s', (_what, fields, date, expected) => {
    expect(buildRule(fields, date)).toBe(expected);
  });

  it('gives the label data: day, N-th (5 = last) and weekday', () => {
    expect(repeatLabelData('2025-09-30')).toEqual({ day: 30, nth: 5, weekday: 'TU' });
    expect(repeatLabelData('2026-09-15')).toEqual({ day: 15, nth: 3, weekday: 'TU' });
  });

  it('starts the end choices 30 days on, or at 10 times', () => {
    expect(defaultRepeatEnd('until', '2025-09-30')).toEqual({ kind: 'until', date: '2025-10-30' });
    expect(defaultRepeatEnd('count', '2025-09-30')).toEqual({ kind: 'count', count: 10 });
  });
});

describe('ruleToRepeatFields', () => {
  it.each([
    [null, f('none')],
    ['FREQ=DAILY;COUNT=4', f('daily', { end: { kind: 'count', count: 4 } })],
    ['FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR', f('weekdays')],
    ['FREQ=WEEKLY;BYDAY=TU,MO,TH,FR,WE', f('weekly', { weekdays: ['TU', 'MO', 'TH', 'FR', 'WE'] })],
    ['RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO', f('weekly', { weekdays: ['MO'] })],
    ['FREQ=MONTHLY;BYDAY=-1TU', f('monthly_nth')],
    [
      'FREQ=MONTHLY;BYMONTHDAY=31;UNTIL=20251231T235959Z',
      f('monthly_day', { end: { kind: 'until', date: '2025-12-31' } }),
    ],
    ['FREQ=YEARLY', f('yearly')],
    ['FREQ=HOURLY', f('none')],
    ['FREQ=DAILY;UNTIL=20251231', f('daily', { end: { kind: 'until', date: '2025-12-31' } })],
  ])('%s', (rule, expected) => {
    expect(ruleToRepeatFields(rule)).toEqual(expected);
  });

  it('saving an imported rule keeps only what the editor has fields for', () => {
    const fields = ruleToRepeatFields('FREQ=WEEKLY;INTERVAL=2;BYDAY=MO');
    expect(buildRule(fields, '2025-09-29')).toBe('FREQ=WEEKLY;BYDAY=MO');
  });
});

describe('splitting a series at an occurrence', () => {
  it.each([
    [
      'all-day: the day before',
      { start_date: '2025-04-01', tz: null },
      '2025-04-10',
      '20250409T235959Z',
    ],
    [
      'timed: a second before, wall clock',
      { start_date: null, tz: 'Europe/Warsaw' },
      '2025-04-10T07:00:00.000Z',
      '20250410T085959Z',
    ],
    [
      'timed in UTC with a NULL zone',
      { start_date: null, tz: null },
      '2025-04-10T07:00:00.500Z',
      '20250410T065959Z',
    ],
  ])('cut-off, %s', (_what, event, key, expected) => {
    expect(cutOffBefore(event, key)).toBe(expected);
  });

  it.each([
    [
      'COUNT=10 at the fourth',
      'FREQ=DAILY;COUNT=10',
      3,
      'FREQ=DAILY;COUNT=3',
      'FREQ=DAILY;COUNT=7',
    ],
    ['COUNT=10 at the first', 'FREQ=DAILY;COUNT=10', 0, null, 'FREQ=DAILY;COUNT=10'],
    [
      'COUNT past its end keeps one',
      'FREQ=DAILY;COUNT=3',
      5,
      'FREQ=DAILY;COUNT=5',
      'FREQ=DAILY;COUNT=1',
    ],
    [
      'no COUNT: UNTIL replaced by the cut-off',
      'FREQ=WEEKLY;UNTIL=20251231T235959Z;BYDAY=MO',
      4,
      'FREQ=WEEKLY;BYDAY=MO;UNTIL=20250409T235959Z',
      'FREQ=WEEKLY;UNTIL=20251231T235959Z;BYDAY=MO',
    ],
    ['no COUNT, nothing before', 'FREQ=DAILY', 0, null, 'FREQ=DAILY'],
  ])('%s', (_what, rrule, before, expectBefore, expectAfter) => {
    expect(splitRule({ start_date: '2025-04-01', tz: null, rrule }, '2025-04-10', before)).toEqual({
      before: expectBefore,
      after: expectAfter,
    });
  });
});

describe('moveRuleDate', () => {
  it.each([
    [
      'weekly days shift with the start',
      'FREQ=WEEKLY;BYDAY=MO,FR',
      '2025-04-07',
      '2025-04-08',
      'FREQ=WEEKLY;BYDAY=TU,SA',
    ],
    [
      'backwards across the week',
      'FREQ=WEEKLY;BYDAY=MO',
      '2025-04-07',
      '2025-04-06',
      'FREQ=WEEKLY;BYDAY=SU',
    ],
    [
      'monthly day of the start',
      'FREQ=MONTHLY;BYMONTHDAY=15',
      '2025-04-15',
      '2025-04-17',
      'FREQ=MONTHLY;BYMONTHDAY=17',
    ],
    [
      'monthly other day kept',
      'FREQ=MONTHLY;BYMONTHDAY=1',
      '2025-04-15',
      '2025-04-17',
      'FREQ=MONTHLY;BYMONTHDAY=1',
    ],
    [
      'N-th weekday of the start',
      'FREQ=MONTHLY;BYDAY=3TU',
      '2025-04-15',
      '2025-04-24',
      'FREQ=MONTHLY;BYDAY=4TH',
    ],
    [
      'last weekday',
      'FREQ=MONTHLY;BYDAY=-1TU',
      '2025-04-29',
      '2025-04-30',
      'FREQ=MONTHLY;BYDAY=-1WE',
    ],
    [
      'yearly',
      'FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30',
      '2025-04-30',
      '2025-05-01',
      'FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=1',
    ],
    [
      'daily and other parts untouched',
      'FREQ=DAILY;INTERVAL=2;COUNT=4',
      '2025-04-07',
      '2025-04-09',
      'FREQ=DAILY;INTERVAL=2;COUNT=4',
    ],
    ['same date', 'FREQ=WEEKLY;BYDAY=MO', '2025-04-07', '2025-04-07', 'FREQ=WEEKLY;BYDAY=MO'],
  ])('%s', (_what, rule, from, to, expected) => {
    expect(moveRuleDate(rule, from, to)).toBe(expected);
  });
});
