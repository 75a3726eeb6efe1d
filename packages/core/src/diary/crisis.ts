// The crisis panel's rules: the country, the helpline list and its cache, the call address.

export type CrisisCountry = 'RU' | 'BY' | 'PL' | 'OTHER';
export const CRISIS_COUNTRIES = Object.freeze(['RU', 'BY', 'PL', 'OTHER'] as const);

/** A fetched list is reused this long before the service is asked again. */
export const CRISIS_CACHE_MS = 60 * 60_000;

const RU_EUROPE = ['Moscow', 'Kaliningrad', 'Samara', 'Volgograd', 'Saratov', 'Ulyanovsk'];
const RU_EUROPE_MORE = ['Astrakhan', 'Kirov'];
const RU_ASIA = [
  'Yekaterinburg',
  'Omsk',
  'Novosibirsk',
  'Barnaul',
  'Tomsk',
  'Novokuznetsk',
  'Krasnoyarsk',
  'Irkutsk',
  'Chita',
  'Yakutsk',
  'Khandyga',
  'Vladivostok',
  'Ust-Nera',
  'Magadan',
  'Sakhalin',
  'Srednekolymsk',
  'Kamchatka',
  'Anadyr',
];
const ZONE_COUNTRY = new Map<string, CrisisCountry>([
  ['Europe/Minsk', 'BY'],
  ['Europe/Warsaw', 'PL'],
  ...[...RU_EUROPE, ...RU_EUROPE_MORE].map((c) => [`Europe/${c}`, 'RU'] as const),
  ...RU_ASIA.map((c) => [`Asia/${c}`, 'RU'] as const),
]);

export function isCrisisCountry(value: unknown): value is CrisisCountry {
  return typeof value === 'string' && (CRISIS_COUNTRIES as readonly string[]).includes(value);
}

/** The country guessed from the system time zone. */
export function countryFromZone(zone: string | null | undefined): CrisisCountry {
  return (zone && ZONE_COUNTRY.get(zone)) || 'OTHER';
}

/** The stored choice when it is one of the list, else the guess from the zone. */
export function initialCrisisCountry(stored: unknown, zone: string | null | undefined) {
  return isCrisisCountry(stored) ? stored : countryFromZone(zone);
}

export interface Helpline {
  name: string;
  phone: string;
  hours?: string;
}

export interface CrisisContacts {
  verified: boolean;
  checked_at: string | null;
  lists: Partial<Record<Exclude<CrisisCountry, 'OTHER'>, Helpline[]>>;
}

/** The service's answer, checked field by field; null when it is not one. */
export function readCrisisContacts(value: unknown): CrisisContacts | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.verified !== 'boolean') return null;
  const lists: CrisisContacts['lists'] = {};
  for (const code of ['RU', 'BY', 'PL'] as const) {
    const raw = v[code];
    if (!Array.isArray(raw)) continue;
    lists[code] = raw
      .filter(
        (e): e is Record<string, unknown> =>
          !!e &&
          typeof e === 'object' &&
          typeof (e as Helpline).name === 'string' &&
          typeof (e as Helpline).phone === 'string',
      )
      .map((e) => ({
        name: e.name as string,
        phone: e.phone as string,
        ...(typeof e.hours === 'string' ? { hours: e.hours } : {}),
      }));
  }
  return {
    verified: v.verified,
    checked_at: typeof v.checked_at === 'string' && v.checked_at ? v.checked_at : null,
    lists,
  };
}

/** What `support.crisis_cache` holds: the last answer and when it came. */
export interface CrisisCache {
  fetched_at: string;
  contacts: CrisisContacts;
}

export function readCrisisCache(value: unknown): CrisisCache | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  const contacts = readCrisisContacts(v.contacts);
  if (typeof v.fetched_at !== 'string' || Number.isNaN(Date.parse(v.fetched_at)) || !contacts) {
    return null;
  }
  return { fetched_at: v.fetched_at, contacts };
}

/** True iff the cache may be used without asking: fetched within the last 60 minutes. */
export function crisisCacheFresh(cache: CrisisCache | null, nowMs: number): boolean {
  if (!cache) return false;
  const age = nowMs - Date.parse(cache.fetched_at);
  return age >= 0 && age < CRISIS_CACHE_MS;
}

export type CrisisPanel =
  | { status: 'numbers'; lines: (Helpline & { tel: string })[]; checkedAt: string | null }
  /**
   * `support.crisis.fallback`; with `unverified` also `support.crisis.unverified`; `checkedAt`
   * (for `support.crisis.checked`) only for a verified list.
   */
  | { status: 'fallback'; unverified: boolean; checkedAt: string | null };

/** Numbers only for a verified list, a real country and a non-empty list. */
export function crisisPanel(contacts: CrisisContacts | null, country: CrisisCountry): CrisisPanel {
  const verified = contacts?.verified === true;
  const checkedAt = verified ? (contacts?.checked_at ?? null) : null;
  const list = country === 'OTHER' ? undefined : contacts?.lists[country];
  if (verified && list && list.length > 0) {
    return {
      status: 'numbers',
      lines: list.map((l) => ({ ...l, tel: telHref(l.phone) })),
      checkedAt,
    };
  }
  return { status: 'fallback', unverified: contacts !== null && !verified, checkedAt };
}

/** "tel:" and the number with everything but "+" and digits removed, cut to 16 characters. */
export function telHref(phone: string): string {
  return `tel:${phone.replace(/[^+\d]/g, '').slice(0, 16)}`;
}
