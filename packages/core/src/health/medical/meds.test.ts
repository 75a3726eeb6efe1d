import { describe, expect, it } from 'vitest';
import {
  clampEveryDays,
  dosesOn,
  medicineFromForm,
  medReminders,
  medReminderTitle,
  newMedicineForm,
  parseTimes,
  pillbox,
  readTimes,
  takenKey,
  takesOn,
  type Medicine,
} from './meds';

const med = (over: Partial<Medicine> = {}): Medicine => ({
  id: 'm1',
  name: 'Железо',
  dose: null,
  times: ['08:00'],
  every_days: 1,
  start_date: '2025-03-01',
  end_date: null,
  with_food: null,
  note: null,
  remind: false,
  ...over,
});

describe('takesOn', () => {
  const every2 = med({ every_days: 2 });
  const every2Until4 = med({ every_days: 2, end_date: '2025-03-04' });
  it.each([
    [every2, '2025-02-28', false],
    [every2, '2025-03-01', true],
    [every2, '2025-03-02', false],
    [every2, '2025-03-03', true],
    [every2, '2025-03-05', true],
    [every2, '2025-04-30', true], // 60 days on, across a month end
    [every2Until4, '2025-03-03', true],
    [every2Until4, '2025-03-05', false],
    [med({ end_date: '2025-03-04' }), '2025-03-04', true],
    [med({ end_date: '2025-03-04' }), '2025-03-05', false],
    [med({ every_days: 7 }), '2025-03-08', true],
    [med({ every_days: 7 }), '2025-03-07', false],
    [med({ every_days: 0 }), '2025-03-02', true],
  ])('%o on %s → %s', (m, day, expected) => {
    expect(takesOn(m, day)).toBe(expected);
  });
});

describe('parseTimes', () => {
  it.each([
    ['8:00, 20:00', ['08:00', '20:00']],
    ['08.00', ['08:00']],
    ['25:00', []],
    ['12:60', []],
    ['20:00; 8.00, 08:00 25:00', ['08:00', '20:00']],
    ['  7:30;;9:05\t21:15  ', ['07:30', '09:05', '21:15']],
    ['8, 800, 8:0, 123:00, утро', []],
    ['0:00 23:59', ['00:00', '23:59']],
    ['', []],
  ])('%j → %j', (text, expected) => {
    expect(parseTimes(text)).toEqual(expected);
  });

  it('reads stored times keeping only text elements', () => {
    expect(readTimes('["08:00", 9, null, "20:00"]')).toEqual(['08:00', '20:00']);
    expect(readTimes('{"a":1}')).toEqual([]);
    expect(readTimes('not json')).toEqual([]);
    expect(readTimes(null)).toEqual([]);
  });
});

describe('dosesOn and the pillbox', () => {
  const a = med({ id: 'a', name: 'Магний', times: ['20:00', '08:00'] });
  const b = med({ id: 'b', name: 'Витамин D', times: ['08:00'] });
  const c = med({ id: 'c', name: 'Антибиотик', times: ['12:00'], every_days: 2 });

  it('gives one dose per time, by time then name, skipping medicines not taken that day', () => {
    expect(dosesOn([a, b, c], '2025-03-02').map((d) => `${d.time} ${d.medicine.name}`)).toEqual([
      '08:00 Витамин D',
      '08:00 Магний',
      '20:00 Магний',
    ]);
    expect(dosesOn([a, b, c], '2025-03-03').map((d) => d.time)).toEqual([
      '08:00',
      '08:00',
      '12:00',
      '20:00',
    ]);
  });

  it('marks the doses taken by medicine and time', () => {
    const box = pillbox([a, b], '2025-03-02', new Set([takenKey('a', '20:00')]));
    expect(box.map((d) => [d.medicine.id, d.time, d.taken])).toEqual([
      ['b', '08:00', false],
      ['a', '08:00', false],
      ['a', '20:00', true],
    ]);
  });
});

describe('the medicine dialog', () => {
  const form = { ...newMedicineForm('2025-03-01'), name: '  Железо ' };

  it('stores trimmed texts, parsed times, clamped N and NULL for "does not matter"', () => {
    expect(
      medicineFromForm({
        ...form,
        dose: '  ',
        times: '20:00, 8:00',
        everyDays: '120',
        note: ' x ',
      }),
    ).toEqual({
      ok: true,
      value: {
        name: 'Железо',
        dose: null,
        times: ['08:00', '20:00'],
        every_days: 90,
        start_date: '2025-03-01',
        end_date: null,
        with_food: null,
        note: 'x',
        remind: false,
      },
    });
  });

  it.each([
    ['1', 1],
    ['0', 1],
    ['-4', 1],
    ['раз', 1],
    ['', 1],
    ['3', 3],
    ['2.7', 2],
    ['90', 90],
    ['91', 90],
  ])('every %j days → %d', (text, n) => {
    expect(clampEveryDays(text)).toBe(n);
  });

  it.each([
    [{ name: ' ' }, 'name'],
    [{ startDate: '' }, 'start_date'],
    [{ endDate: '2025-02-30' }, 'end_date'],
    [{ times: '25:00' }, 'times'],
  ] as const)('%j is refused with %s', (patch, error) => {
    expect(medicineFromForm({ ...form, ...patch })).toEqual({ ok: false, error });
  });
});

describe('dose reminders for the bot', () => {
  const zone = 'Europe/Moscow'; // UTC+3
  const iron = med({
    id: 'i',
    name: 'Железо',
    dose: '1 таб.',
    times: ['08:00', '21:00'],
    remind: true,
  });
  const quiet = med({ id: 'q', name: 'Магний', remind: false });
  const now = Date.parse('2025-03-01T10:00:00Z'); // 13:00 in Moscow

  it('lists the doses of today and 6 more days at local time, past ones skipped', () => {
    const items = medReminders([iron, quiet], now, '2025-03-01', zone);
    expect(items).toHaveLength(13);
    expect(items[0]).toMatchObject({
      keyText: 'med|i|2025-03-01|21:00',
      at: '2025-03-01T18:00:00.000Z',
    });
    expect(items.at(-1)?.keyText).toBe('med|i|2025-03-07|21:00');
    expect(items.every((r) => r.medicine.id === 'i')).toBe(true);
  });

  it('follows the course and rhythm', () => {
    const short = { ...iron, every_days: 3, end_date: '2025-03-05' };
    expect(medReminders([short], now, '2025-03-01', zone).map((r) => r.keyText)).toEqual([
      'med|i|2025-03-01|21:00',
      'med|i|2025-03-04|08:00',
      'med|i|2025-03-04|21:00',
    ]);
  });

  it('titles the item by the text mode', () => {
    expect(medReminderTitle(iron, true, 'Приём лекарства')).toBe('💊 Железо — 1 таб.');
    expect(medReminderTitle(quiet, true, 'Приём лекарства')).toBe('💊 Магний');
    expect(medReminderTitle(iron, false, 'Приём лекарства')).toBe('💊 Приём лекарства');
  });
});
