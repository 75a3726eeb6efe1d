// Calendar-day arithmetic and wall-clock ↔ instant conversion in an explicit IANA zone.

import { Temporal } from 'temporal-polyfill';
import { isValidTimeZone } from '../time';
import { DAY_MS, HOUR_MS } from './model';

/** The zone as given when the runtime knows it, else UTC (a NULL `tz` means UTC too). */
export function zoneOrUtc(tz: string | null | undefined): string {
  return tz && isValidTimeZone(tz) ? tz : 'UTC';
}

function dateMs(date: string): number {
  const ms = Date.parse(`${date}T00:00:00.000Z`);
  if (!Number.isFinite(ms) || !/^\d{4}-\d{2}-\d{2}$/.test(date)) {
    throw new RangeError(`Invalid date: ${date}`);
  }
  return ms;
}

export function isDate(value: unknown): value is string {
  if (typeof value !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  return new Date(`${value}T00:00:00.000Z`).toISOString().startsWith(value);
}

/** UTC midnight of a calendar date, in ms. */
export function utcMidnight(date: string): number {
  return dateMs(date);
}

export function addDays(date: string, days: number): string {
  return new Date(dateMs(date) + days * DAY_MS).toISOString().slice(0, 10);
}

/** Whole calendar days from `a` to `b` (negative when `b` is earlier). */
export function daysBetween(a: string, b: string): number {
  return Math.round((dateMs(b) - dateMs(a)) / DAY_MS);
}

/** ISO weekday, 1 = Monday … 7 = Sunday. */
export function isoWeekday(date: string): number {
  return ((new Date(dateMs(date)).getUTCDay() + 6) % 7) + 1;
}

/** The Monday on or before the date. */
export function mondayOf(date: string): string {
  return addDays(date, 1 - isoWeekday(date));
}

/** The instant's wall-clock time in the zone. */
export function wallClock(ms: number, zone: string): Temporal.PlainDateTime {
  return Temporal.Instant.fromEpochMilliseconds(ms).toZonedDateTimeISO(zone).toPlainDateTime();
}

/** The instant of a wall-clock time in the zone; gaps move forward, repeated hours take the first. */
export function instantOfWall(wall: Temporal.PlainDateTime, zone: string): number {
  return wall.toZonedDateTime(zone, { disambiguation: 'compatible' }).epochMilliseconds;
}

const offsetFormats = new Map<string, Intl.DateTimeFormat>();

/** The zone's UTC offset (ms) at an instant, through Intl: much cheaper than the polyfill. */
function intlOffsetAt(ms: number, zone: string): number {
  let f = offsetFormats.get(zone);
  if (!f) {
    f = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    });
    offsetFormats.set(zone, f);
  }
  const m = /^(\d+)\/(\d+)\/(\d+), (\d+):(\d+):(\d+)$/.exec(f.format(ms));
  if (!m) return Number.NaN;
  const [, mo, d, y, h, mi, sec] = m.map(Number) as number[];
  const seconds = Math.floor(ms / 1000) * 1000;
  return Date.UTC(y!, mo! - 1, d!, h!, mi!, sec!) - seconds;
}

const hourOffsets = new Map<string, Map<number, number>>();
const HOUR_CACHE_LIMIT = 50_000;

/** The zone's offset at a whole UTC hour, remembered: views ask for the same hours again. */
function offsetAtHour(hour: number, zone: string): number {
  let byHour = hourOffsets.get(zone);
  if (!byHour) {
    byHour = new Map();
    hourOffsets.set(zone, byHour);
  }
  let offset = byHour.get(hour);
  if (offset === undefined) {
    if (byHour.size >= HOUR_CACHE_LIMIT) byHour.clear();
    offset = intlOffsetAt(hour, zone);
    byHour.set(hour, offset);
  }
  return offset;
}

/**
 * The zone's offset at an instant. The same offset at both ends of its UTC hour holds for the
 * whole hour (no zone changes twice within one), so only hours with a change ask Intl for the
 * instant itself.
 */
function offsetAt(ms: number, zone: string): number {
  const hour = Math.floor(ms / HOUR_MS) * HOUR_MS;
  const first = offsetAtHour(hour, zone);
  if (first === offsetAtHour(hour + HOUR_MS, zone)) return first;
  return intlOffsetAt(ms, zone);
}

/** The instant's wall-clock time read as UTC: `floatingMs(wallClock(ms, zone))`, cheaper. */
export function floatingOf(ms: number, zone: string): number {
  const offset = offsetAt(ms, zone);
  if (!Number.isFinite(offset) || ms < Date.UTC(1000, 0, 2)) {
    return floatingMs(wallClock(ms, zone));
  }
  return ms + offset;
}

/**
 * `instantOfWall` for a floating time (ms): the earlier instant of a repeated hour, a time in a
 * gap moved forward by the gap. Falls back to the polyfill where Intl cannot answer.
 */
export function instantOfFloating(floating: number, zone: string): number {
  const before = offsetAt(floating - DAY_MS, zone);
  const after = offsetAt(floating + DAY_MS, zone);
  if (!Number.isFinite(before) || !Number.isFinite(after) || floating < Date.UTC(1000, 0, 1)) {
    return instantOfWall(wallOfFloating(floating), zone);
  }
  const candidates = [floating - before, floating - after]
    .filter((c) => c + offsetAt(c, zone) === floating)
    .sort((a, b) => a - b);
  return candidates[0] ?? floating - before;
}

/** A wall-clock time read as if it were UTC: the floating form rules are expanded in. */
export function floatingMs(wall: Temporal.PlainDateTime): number {
  return wall.toZonedDateTime('UTC').epochMilliseconds;
}

export function wallOfFloating(ms: number): Temporal.PlainDateTime {
  return wallClock(ms, 'UTC');
}

/** The instant of "YYYY-MM-DD" at "HH:MM" in the zone. */
export function instantAt(date: string, time: string, zone: string): number {
  return instantOfWall(Temporal.PlainDateTime.from(`${date}T${time}`), zone);
}

/** Local midnight of the date and of the next date: the day's span in the zone. */
export function localDayBounds(date: string, zone: string): [number, number] {
  const day = Temporal.PlainDate.from(date);
  const start = day.toZonedDateTime({ timeZone: zone }).epochMilliseconds;
  const end = day.add({ days: 1 }).toZonedDateTime({ timeZone: zone }).epochMilliseconds;
  return [start, end];
}

const two = (n: number) => String(n).padStart(2, '0');

/** "YYYY-MM-DD" and "HH:MM" of an instant in the zone. */
export function localDateTime(ms: number, zone: string): { date: string; time: string } {
  const w = wallClock(ms, zone);
  return {
    date: `${String(w.year).padStart(4, '0')}-${two(w.month)}-${two(w.day)}`,
    time: `${two(w.hour)}:${two(w.minute)}`,
  };
}

/** "YYYYMMDDTHHMMSSZ" of a wall-clock time, the form of UNTIL. */
export function compactUtc(wall: Temporal.PlainDateTime): string {
  return (
    `${String(wall.year).padStart(4, '0')}${two(wall.month)}${two(wall.day)}` +
    `T${two(wall.hour)}${two(wall.minute)}${two(wall.second)}Z`
  );
}

const three = (n: number) => String(n).padStart(3, '0');
/** 0001-01-01 and 10000-01-01 (UTC): the years `toISOString` writes with four digits. */
const ISO_FIRST = -62135596800000;
const ISO_END = 253402300800000;

/**
 * `new Date(ms).toISOString()`, written out on numbers (days to a civil date as in Howard
 * Hinnant's algorithm): a month view formats thousands of occurrence times, and this is about
 * three times faster.
 */
export function isoOf(ms: number): string {
  if (!Number.isInteger(ms) || ms < ISO_FIRST || ms >= ISO_END) return new Date(ms).toISOString();
  const days = Math.floor(ms / DAY_MS);
  let rest = ms - days * DAY_MS;
  const z = days + 719_468;
  const era = Math.floor(z / 146_097);
  const doe = z - era * 146_097;
  const yoe = Math.floor(
    (doe - Math.floor(doe / 1460) + Math.floor(doe / 36_524) - Math.floor(doe / 146_096)) / 365,
  );
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const day = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const month = mp < 10 ? mp + 3 : mp - 9;
  const year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  const hour = Math.floor(rest / HOUR_MS);
  rest -= hour * HOUR_MS;
  const minute = Math.floor(rest / 60_000);
  rest -= minute * 60_000;
  const second = Math.floor(rest / 1000);
  return (
    `${String(year).padStart(4, '0')}-${two(month)}-${two(day)}` +
    `T${two(hour)}:${two(minute)}:${two(second)}.${three(rest - second * 1000)}Z`
  );
}
