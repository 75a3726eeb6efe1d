// Instants and local calendar dates. The clock and the zone are always passed in.

export type Instant = number | Date | string;

function toMs(at: Instant): number {
  const ms = at instanceof Date ? at.getTime() : typeof at === 'string' ? Date.parse(at) : at;
  if (!Number.isFinite(ms)) throw new RangeError(`Invalid instant: ${String(at)}`);
  return ms;
}

/** ISO-8601 in UTC with milliseconds and "Z": 24 characters for years 0000–9999. */
export function nowIso(now: Instant): string {
  return new Date(toMs(now)).toISOString();
}

const dateFormats = new Map<string, Intl.DateTimeFormat>();

function dateFormat(timeZone: string): Intl.DateTimeFormat {
  let f = dateFormats.get(timeZone);
  if (!f) {
    f = new Intl.DateTimeFormat('en-CA', {
      timeZone,
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      calendar: 'gregory',
      numberingSystem: 'latn',
    });
    dateFormats.set(timeZone, f);
  }
  return f;
}

/** The "YYYY-MM-DD" calendar date of an instant in an IANA zone. */
export function todayLocal(at: Instant, timeZone: string): string {
  const parts = dateFormat(timeZone).formatToParts(new Date(toMs(at)));
  const get = (type: string) => parts.find((p) => p.type === type)?.value ?? '';
  return `${get('year').padStart(4, '0')}-${get('month')}-${get('day')}`;
}

/** True iff the runtime knows the IANA zone name. */
export function isValidTimeZone(zone: string): boolean {
  if (!zone) return false;
  try {
    dateFormat(zone);
    return true;
  } catch {
    return false;
  }
}

/**
 * The zone used for dates, reminders and the bot: the user's choice when set, else the
 * system's, else UTC. A zone the runtime does not know (for example one synchronised from a
 * newer device) is skipped rather than allowed to break every date computation.
 */
export function effectiveTimeZone(userTz: string | null | undefined, systemTz?: string): string {
  const user = typeof userTz === 'string' ? userTz.trim() : '';
  if (isValidTimeZone(user)) return user;
  if (systemTz && isValidTimeZone(systemTz)) return systemTz;
  return 'UTC';
}
