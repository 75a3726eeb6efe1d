import { describe, expect, it } from 'vitest';
import { effectiveTimeZone, isValidTimeZone, nowIso, todayLocal } from './time';

describe('nowIso', () => {
  it.each([
    [0, '1970-01-01T00:00:00.000Z'],
    [1_700_000_000_123, '2023-11-14T22:13:20.123Z'],
    [new Date('2024-02-29T23:59:59.999+03:00'), '2024-02-29T20:59:59.999Z'],
    ['2024-01-01T00:00:00+01:00', '2023-12-31T23:00:00.000Z'],
  ])('%s → %s', (at, iso) => {
    expect(nowIso(at)).toBe(iso);
    expect(nowIso(at)).toHaveLength(24);
  });

  it('rejects an invalid instant', () => {
    expect(() => nowIso('not a date')).toThrow(RangeError);
    expect(() => nowIso(NaN)).toThrow(RangeError);
  });
});

describe('todayLocal', () => {
  it.each([
    // 21:30Z is already the next day in Moscow (+3) but not in New York (-5).
    ['2024-03-09T21:30:00Z', 'Europe/Moscow', '2024-03-10'],
    ['2024-03-09T21:30:00Z', 'America/New_York', '2024-03-09'],
    ['2024-03-09T21:30:00Z', 'UTC', '2024-03-09'],
    ['2023-12-31T23:30:00Z', 'Europe/Warsaw', '2024-01-01'],
    ['2024-01-01T00:30:00Z', 'America/Los_Angeles', '2023-12-31'],
    // Spring change in Warsaw: 01:30Z is 03:30 local on the same day.
    ['2024-03-31T01:30:00Z', 'Europe/Warsaw', '2024-03-31'],
    ['2024-06-30T12:00:00Z', 'Pacific/Kiritimati', '2024-07-01'],
  ])('%s in %s is %s', (at, zone, date) => {
    expect(todayLocal(at, zone)).toBe(date);
  });

  it('throws on an unknown zone', () => {
    expect(() => todayLocal(0, 'Mars/Olympus')).toThrow(RangeError);
  });
});

describe('effectiveTimeZone', () => {
  it.each([
    ['Europe/Minsk', 'Europe/Berlin', 'Europe/Minsk'],
    ['', 'Europe/Berlin', 'Europe/Berlin'],
    ['  ', 'Europe/Berlin', 'Europe/Berlin'],
    [null, 'Asia/Almaty', 'Asia/Almaty'],
    [undefined, undefined, 'UTC'],
    ['', '', 'UTC'],
    ['Not/AZone', 'Europe/Warsaw', 'Europe/Warsaw'],
    ['Not/AZone', 'Also/Bad', 'UTC'],
  ])('user %j, system %j → %s', (user, system, zone) => {
    expect(effectiveTimeZone(user, system)).toBe(zone);
  });

  it('knows real zones only', () => {
    expect(isValidTimeZone('America/New_York')).toBe(true);
    expect(isValidTimeZone('')).toBe(false);
    expect(isValidTimeZone('Europe/Nowhere')).toBe(false);
  });
});
