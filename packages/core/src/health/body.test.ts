import { describe, expect, it } from 'vitest';
import {
  botVitalsTime,
  latestWeightOf,
  parseVitalsForm,
  parseWeightInput,
  sortVitals,
  vitalsInRange,
  vitalsMark,
  waterPortionMl,
  waterProgress,
  waterSettingsFromForm,
  weightMovingAverage,
  weightOnDate,
} from './body';

const weights = [
  { date: '2026-03-10', kg: 81 },
  { date: '2026-03-01', kg: 80 },
  { date: '2026-03-05', kg: 79.5 },
];

describe('weight', () => {
  it.each([
    ['before the first measurement', '2026-02-28', null],
    ['on a measurement day', '2026-03-05', 79.5],
    ['between measurements', '2026-03-09', 79.5],
    ['after the last', '2027-01-01', 81],
  ])('weightOnDate %s', (_name, day, kg) => {
    expect(weightOnDate(weights, day)).toBe(kg);
  });

  it('the latest measurement whatever its date', () => {
    expect(latestWeightOf(weights)).toEqual({ date: '2026-03-10', kg: 81 });
    expect(latestWeightOf([])).toBeNull();
  });

  it('weekly mean over the 7 days ending on each measurement, gaps leaving fewer values', () => {
    expect(
      weightMovingAverage([
        ...weights,
        { date: '2026-03-11', kg: 80 },
        { date: '2026-03-07', kg: 78.2 },
        { date: '2026-03-30', kg: 77 },
      ]),
    ).toEqual([
      { date: '2026-03-01', kg: 80, avg: 80 },
      // 1 and 5 March are within 7 days.
      { date: '2026-03-05', kg: 79.5, avg: 79.8 },
      // 1, 5 and 7 March: (80 + 79.5 + 78.2) / 3 = 79.23.
      { date: '2026-03-07', kg: 78.2, avg: 79.2 },
      // 4–10 March: 79.5, 78.2, 81.
      { date: '2026-03-10', kg: 81, avg: 79.6 },
      // 5–11 March: 79.5, 78.2, 81, 80 = 79.675.
      { date: '2026-03-11', kg: 80, avg: 79.7 },
      // Nothing else within the week before.
      { date: '2026-03-30', kg: 77, avg: 77 },
    ]);
  });

  it.each([
    ['72,5', { ok: true, kg: 72.5 }],
    ['0', { ok: false, code: 'invalid' }],
    ['-70', { ok: false, code: 'invalid' }],
    ['', { ok: false, code: 'invalid' }],
    ['семьдесят', { ok: false, code: 'invalid' }],
    ['700', { ok: false, code: 'too_high' }],
    ['400', { ok: true, kg: 400 }],
  ])('weight form %j', (text, result) => {
    expect(parseWeightInput(text)).toEqual(result);
  });
});

describe('water', () => {
  it.each([
    [250, 250],
    [249.6, 250],
    [5000, 5000],
    [5000.4, 5000],
    [50_000, null],
    [0, null],
    [0.4, null],
    [-200, null],
    [Number.NaN, null],
  ])('portion %s ml → %s', (ml, expected) => {
    expect(waterPortionMl(ml)).toBe(expected);
  });

  it('percent capped at 100, done once total ≥ target > 0', () => {
    expect(waterProgress(750, 2000)).toEqual({ percent: 38, done: false });
    expect(waterProgress(2500, 2000)).toEqual({ percent: 100, done: true });
    expect(waterProgress(0, 0)).toEqual({ percent: 0, done: false });
  });

  it('settings outside their ranges are ignored', () => {
    expect(waterSettingsFromForm({ targetMl: '2500', glassMl: '300' })).toEqual({
      'health.water_target_ml': 2500,
      'health.water_glass_ml': 300,
    });
    expect(waterSettingsFromForm({ targetMl: '50000', glassMl: '40' })).toEqual({});
    expect(waterSettingsFromForm({ targetMl: '250', glassMl: '2000' })).toEqual({
      'health.water_target_ml': 250,
      'health.water_glass_ml': 2000,
    });
  });
});

describe('blood pressure and pulse', () => {
  const form = (systolic: string, diastolic: string, pulse: string) =>
    parseVitalsForm({ systolic, diastolic, pulse });
  it.each([
    ['all empty', form('', '', ''), { ok: false, code: 'empty' }],
    ['only the upper number', form('120', '', '70'), { ok: false, code: 'pair' }],
    ['300/20: lower out of range', form('300', '20', ''), { ok: false, code: 'range' }],
    ['pulse 10', form('', '', '10'), { ok: false, code: 'range' }],
    ['negative', form('-120', '-80', ''), { ok: false, code: 'range' }],
    [
      'pressure and pulse, rounded',
      form('120,4', '80', '64.6'),
      { ok: true, record: { systolic: 120, diastolic: 80, pulse: 65 } },
    ],
    [
      'pulse alone',
      form('', '', '72'),
      { ok: true, record: { systolic: null, diastolic: null, pulse: 72 } },
    ],
    [
      'the edges',
      form('300', '200', '250'),
      { ok: true, record: { systolic: 300, diastolic: 200, pulse: 250 } },
    ],
  ])('%s', (_name, got, expected) => {
    expect(got).toEqual(expected);
  });

  it('the table’s checks, as the bot entries meet them', () => {
    expect(vitalsInRange({ systolic: 120, diastolic: 80, pulse: null })).toBe(true);
    expect(vitalsInRange({ systolic: null, diastolic: null, pulse: null })).toBe(false);
    expect(vitalsInRange({ systolic: 120, diastolic: null, pulse: 60 })).toBe(false);
    expect(vitalsInRange({ systolic: 120.5, diastolic: 80, pulse: null })).toBe(false);
  });

  it.each([
    [140, 80, 'high'],
    [130, 90, 'high'],
    [139, 89, null],
    [89, 70, 'low'],
    [100, 59, 'low'],
    [90, 60, null],
    [null, null, null],
  ])('%s/%s → %s', (systolic, diastolic, mark) => {
    expect(vitalsMark({ systolic, diastolic, pulse: 70 })).toBe(mark);
  });

  it('sorts by time, records without a time first, equal times in given order', () => {
    const rows = [
      { id: 1, time: '09:00' },
      { id: 2, time: null },
      { id: 3, time: '08:30' },
      { id: 4, time: '09:00' },
    ];
    expect(sortVitals(rows).map((r) => r.id)).toEqual([2, 3, 1, 4]);
  });

  it('a bot record takes the given time, else the hour and ":00"', () => {
    expect(botVitalsTime('07:45', 12)).toBe('07:45');
    expect(botVitalsTime(null, 7)).toBe('07:00');
    expect(botVitalsTime('', 21)).toBe('21:00');
  });
});
