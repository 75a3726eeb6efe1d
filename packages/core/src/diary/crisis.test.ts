import { describe, expect, it } from 'vitest';
import {
  countryFromZone,
  crisisCacheFresh,
  crisisPanel,
  initialCrisisCountry,
  readCrisisCache,
  readCrisisContacts,
  telHref,
} from './crisis';

const ANSWER = {
  verified: true,
  checked_at: '2025-01-15',
  RU: [{ name: 'Линия', phone: '+7 (495) 989-50-50', hours: 'круглосуточно' }],
  BY: [],
  PL: [{ name: 'Telefon', phone: '116 123' }, { name: 5 }],
};

describe('crisis country', () => {
  it.each([
    ['Europe/Minsk', 'BY'],
    ['Europe/Warsaw', 'PL'],
    ['Europe/Moscow', 'RU'],
    ['Europe/Kirov', 'RU'],
    ['Asia/Ust-Nera', 'RU'],
    ['Asia/Anadyr', 'RU'],
    ['Europe/Berlin', 'OTHER'],
    ['Asia/Moscow', 'OTHER'],
    ['', 'OTHER'],
  ])('%s → %s', (zone, country) => {
    expect(countryFromZone(zone)).toBe(country);
  });

  it('a stored choice wins when it is one of the list', () => {
    expect(initialCrisisCountry('PL', 'Europe/Moscow')).toBe('PL');
    expect(initialCrisisCountry('', 'Europe/Moscow')).toBe('RU');
    expect(initialCrisisCountry('DE', 'Europe/Minsk')).toBe('BY');
  });
});

describe('helpline list', () => {
  const contacts = readCrisisContacts(ANSWER);

  it('reads the answer, dropping malformed entries', () => {
    expect(contacts?.lists.PL).toEqual([{ name: 'Telefon', phone: '116 123' }]);
    expect(readCrisisContacts({ RU: [] })).toBeNull();
  });

  it('shows numbers only for a verified list, a real country and entries', () => {
    expect(crisisPanel(contacts, 'RU')).toEqual({
      status: 'numbers',
      lines: [{ ...ANSWER.RU[0], tel: 'tel:+74959895050' }],
      checkedAt: '2025-01-15',
    });
    expect(crisisPanel(contacts, 'BY')).toEqual({
      status: 'fallback',
      unverified: false,
      checkedAt: '2025-01-15',
    });
    expect(crisisPanel(contacts, 'OTHER').status).toBe('fallback');
    const unverified = readCrisisContacts({ ...ANSWER, verified: false });
    expect(crisisPanel(unverified, 'RU')).toEqual({
      status: 'fallback',
      unverified: true,
      checkedAt: null,
    });
    // Unreachable service and nothing cached: only the emergency number.
    expect(crisisPanel(null, 'RU')).toEqual({
      status: 'fallback',
      unverified: false,
      checkedAt: null,
    });
  });

  it('a call address keeps "+" and digits, at most 16', () => {
    expect(telHref('8-800-2000-122')).toBe('tel:88002000122');
    expect(telHref('+1 (234) 567-890-123-456-789')).toBe('tel:+123456789012345');
  });

  it('the cache is reused for 60 minutes', () => {
    const cache = readCrisisCache({ fetched_at: '2026-03-10T09:00:00.000Z', contacts: ANSWER });
    const t = Date.parse('2026-03-10T09:00:00.000Z');
    expect(crisisCacheFresh(cache, t + 59 * 60_000)).toBe(true);
    expect(crisisCacheFresh(cache, t + 60 * 60_000)).toBe(false);
    expect(crisisCacheFresh(cache, t - 1000)).toBe(false);
    expect(crisisCacheFresh(null, t)).toBe(false);
    expect(readCrisisCache({ fetched_at: 'x', contacts: ANSWER })).toBeNull();
  });
});
