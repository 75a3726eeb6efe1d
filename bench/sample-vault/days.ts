// Local calendar dates ("YYYY-MM-DD") and instants. The sample account lives in Europe/Moscow,
// which has kept UTC+3 all year since 2014, so local times turn into UTC by a fixed shift.

export const SAMPLE_TZ = 'Europe/Moscow';
const OFFSET_HOURS = 3;
const DAY_MS = 86_400_000;

function dayMs(date: string): number {
  return Date.parse(`${date}T00:00:00Z`);
}

export function addDays(date: string, n: number): string {
  return new Date(dayMs(date) + n * DAY_MS).toISOString().slice(0, 10);
}

/** Whole days from `a` to `b`. */
export function daysBetween(a: string, b: string): number {
  return Math.round((dayMs(b) - dayMs(a)) / DAY_MS);
}

/** ISO weekday, Monday = 1 … Sunday = 7. */
export function isoWeekday(date: string): number {
  return ((new Date(dayMs(date)).getUTCDay() + 6) % 7) + 1;
}

/** The Monday of the date's week. */
export function weekStart(date: string): string {
  return addDays(date, 1 - isoWeekday(date));
}

/** Every date from `from` to `to`, both included. */
export function dateRange(from: string, to: string): string[] {
  const out: string[] = [];
  for (let d = from; d <= to; d = addDays(d, 1)) out.push(d);
  return out;
}

/** "YYYY-MM" of every month touched by the range. */
export function monthRange(from: string, to: string): string[] {
  const out: string[] = [];
  let [y, m] = [Number(from.slice(0, 4)), Number(from.slice(5, 7))];
  const last = to.slice(0, 7);
  for (;;) {
    const ym = `${y}-${String(m).padStart(2, '0')}`;
    if (ym > last) return out;
    out.push(ym);
    m += 1;
    if (m > 12) [y, m] = [y + 1, 1];
  }
}

export function lastDayOfMonth(ym: string): string {
  const [y, m] = [Number(ym.slice(0, 4)), Number(ym.slice(5, 7))];
  return new Date(Date.UTC(y, m, 0)).toISOString().slice(0, 10);
}

/** The instant of a local wall-clock time, ISO 8601 UTC with milliseconds. */
export function localIso(date: string, hour: number, minute = 0, second = 0): string {
  return new Date(
    dayMs(date) + ((hour - OFFSET_HOURS) * 60 + minute) * 60_000 + second * 1000,
  ).toISOString();
}

/** The local date of an instant, or the date itself for an all-day key. */
export function localDateOf(key: string): string {
  if (key.length === 10) return key;
  return new Date(Date.parse(key) + OFFSET_HOURS * 3_600_000).toISOString().slice(0, 10);
}

export function hhmm(hour: number, minute: number): string {
  return `${String(hour).padStart(2, '0')}:${String(minute).padStart(2, '0')}`;
}
