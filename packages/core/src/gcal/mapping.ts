// Google Calendar events ⇄ local event fields: what a pulled item writes, the body a local
// event is sent with, occurrence keys, instance ids and the conflict rule.

import { Temporal } from 'temporal-polyfill';
import {
  addDays,
  compactUtc,
  instantOfFloating,
  isoOf,
  wallClock,
  zoneOrUtc,
} from '../calendar/dates';
import { HOUR_MS, type CalendarEvent, type EventFields } from '../calendar/model';
import { parseRule, formatRule } from '../calendar/rule';

export interface GoogleTime {
  date?: string;
  dateTime?: string;
  timeZone?: string;
}

export interface GoogleReminders {
  useDefault?: boolean;
  overrides?: { method?: string; minutes?: number }[];
}

/** The part of a Google Calendar event resource the sync reads and writes. */
export interface GoogleEvent {
  id: string;
  status?: string;
  etag?: string;
  updated?: string;
  summary?: string;
  description?: string;
  location?: string;
  start?: GoogleTime;
  end?: GoogleTime;
  recurrence?: string[];
  reminders?: GoogleReminders;
  recurringEventId?: string;
  originalStartTime?: GoogleTime;
}

/** What a Google event writes into a local row (besides ids, calendar and etag). */
export type RemoteFields = Pick<
  EventFields,
  | 'title'
  | 'note'
  | 'location'
  | 'start_utc'
  | 'end_utc'
  | 'tz'
  | 'start_date'
  | 'end_date'
  | 'rrule'
  | 'exdates'
  | 'reminders'
>;

/** The title stored for an event Google has without one (stored data, like built-in names). */
export const UNTITLED = '(без названия)';

/** Reminder offsets stored for Google's "default reminders". */
export const DEFAULT_REMINDERS: readonly number[] = [10];

/** Google keeps at most five reminder overrides. */
export const MAX_REMINDERS = 5;

export const FIRST_PULL_DAYS = 90;

const isoUtc = (text: string): string | null => {
  const ms = Date.parse(text);
  return Number.isFinite(ms) ? isoOf(ms) : null;
};

const orNull = (text: string | undefined): string | null =>
  text === undefined || text === '' ? null : text;

/** The occurrence key of Google's `originalStartTime`: the date, else the instant in ISO UTC. */
export function occurrenceKey(original: GoogleTime | undefined): string | null {
  if (!original) return null;
  if (original.date) return original.date;
  return original.dateTime ? isoUtc(original.dateTime) : null;
}

/** "YYYYMMDD" / "YYYYMMDDTHHMMSS" with optional "Z" → ms of that text read as UTC, or NaN. */
function basicMs(value: string): { ms: number; date: boolean; utc: boolean } | null {
  const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z?))?$/.exec(value.trim());
  if (!m) return null;
  const [, y, mo, d, h, mi, s, z] = m;
  const ms = Date.UTC(+y!, +mo! - 1, +d!, +(h ?? 0), +(mi ?? 0), +(s ?? 0));
  return Number.isFinite(ms) ? { ms, date: h === undefined, utc: z === 'Z' } : null;
}

/** Exception keys of Google's EXDATE lines; local times are read in the line's TZID. */
export function parseExdates(recurrence: readonly string[], startZone: string | null): string[] {
  const out: string[] = [];
  for (const line of recurrence) {
    if (!/^EXDATE/i.test(line)) continue;
    const colon = line.indexOf(':');
    if (colon < 0) continue;
    const params = line.slice(0, colon).split(';').slice(1);
    const param = (name: string) =>
      params.find((p) => p.toUpperCase().startsWith(`${name}=`))?.slice(name.length + 1);
    const asDate = param('VALUE')?.toUpperCase() === 'DATE';
    const zone = zoneOrUtc(param('TZID') ?? startZone);
    for (const value of line.slice(colon + 1).split(',')) {
      const v = basicMs(value);
      if (!v) continue;
      if (asDate || v.date) out.push(isoOf(v.ms).slice(0, 10));
      else if (v.utc) out.push(isoOf(v.ms));
      else out.push(isoOf(instantOfFloating(v.ms, zone)));
    }
  }
  return out;
}

/** Google's UNTIL is an instant; the local expansion reads it as wall-clock time in the zone. */
export function untilToWallClock(rule: string, zone: string): string {
  return mapUntil(rule, (ms) => compactUtc(wallClock(ms, zoneOrUtc(zone))));
}

/** The reverse of `untilToWallClock`, for the rule sent to Google. */
export function untilToInstant(rule: string, zone: string): string {
  return mapUntil(rule, (ms) =>
    compactUtc(
      Temporal.Instant.fromEpochMilliseconds(instantOfFloating(ms, zoneOrUtc(zone)))
        .toZonedDateTimeISO('UTC')
        .toPlainDateTime(),
    ),
  );
}

function mapUntil(rule: string, convert: (ms: number) => string): string {
  const parts = parseRule(rule);
  const at = parts.findIndex(([n]) => n === 'UNTIL');
  const until = at >= 0 ? basicMs(parts[at]![1]) : null;
  // Only a timed UNTIL in UTC moves; a date UNTIL is a day in every zone.
  if (!until || until.date || !until.utc) return formatRule(parts);
  parts[at] = ['UNTIL', convert(until.ms)];
  return formatRule(parts);
}

function remindersOf(r: GoogleReminders | undefined): number[] {
  if (r?.useDefault) return [...DEFAULT_REMINDERS];
  return (r?.overrides ?? [])
    .map((o) => o.minutes)
    .filter((m): m is number => typeof m === 'number' && Number.isFinite(m))
    .sort((a, b) => b - a);
}

/** The local fields of a Google event; null when it has no start. */
export function remoteFields(event: GoogleEvent): RemoteFields | null {
  const start = event.start;
  if (!start || (!start.date && !start.dateTime)) return null;
  const title = (event.summary ?? '').trim() || UNTITLED;
  const allDay = !!start.date;
  const tz = allDay ? null : orNull(start.timeZone);
  const ruleLine = (event.recurrence ?? []).find((l) => /^RRULE:/i.test(l));
  const rawRule = ruleLine ? ruleLine.slice('RRULE:'.length) : null;
  const rrule = rawRule && !allDay ? untilToWallClock(rawRule, zoneOrUtc(tz)) : rawRule;
  const startUtc = allDay ? null : isoUtc(start.dateTime ?? '');
  if (!allDay && !startUtc) return null;
  return {
    title,
    note: orNull(event.description),
    location: orNull(event.location),
    start_utc: startUtc,
    end_utc: allDay || !event.end?.dateTime ? null : isoUtc(event.end.dateTime),
    tz,
    start_date: allDay ? (start.date ?? null) : null,
    end_date: allDay ? orNull(event.end?.date) : null,
    rrule: orNull(rrule ?? undefined),
    exdates: parseExdates(event.recurrence ?? [], tz),
    reminders: remindersOf(event.reminders),
  };
}

/** The key in Google's basic form: "YYYYMMDD" for a date, "YYYYMMDDTHHMMSSZ" for an instant. */
export function basicKey(key: string): string {
  if (/^\d{4}-\d{2}-\d{2}$/.test(key)) return key.replace(/-/g, '');
  return key.replace(/[-:]/g, '').replace(/\.\d+/, '');
}

/** Google's id of one occurrence of a series. */
export function instanceId(seriesGoogleId: string, key: string): string {
  return `${seriesGoogleId}_${basicKey(key)}`;
}

/** The local fields an event is sent with. */
export type PushedEvent = Pick<
  CalendarEvent,
  | 'title'
  | 'note'
  | 'location'
  | 'start_utc'
  | 'end_utc'
  | 'tz'
  | 'start_date'
  | 'end_date'
  | 'rrule'
  | 'exdates'
  | 'reminders'
>;

export interface GoogleEventBody {
  summary: string;
  description: string;
  location: string;
  reminders: { useDefault: false; overrides: { method: 'popup'; minutes: number }[] };
  start: GoogleTime;
  end: GoogleTime;
  recurrence?: string[];
}

/**
 * The body sent to Google. `recurrence` is left out for an override; `keepKeys` are the
 * occurrences with a live local override, which Google keeps as modified instances and so
 * must not be excluded.
 */
export function googleBody(
  event: PushedEvent,
  zone: string,
  options: { override?: boolean; keepKeys?: readonly string[] } = {},
): GoogleEventBody {
  const body: GoogleEventBody = {
    summary: event.title,
    description: event.note ?? '',
    location: event.location ?? '',
    reminders: {
      useDefault: false,
      overrides: event.reminders
        .slice(0, MAX_REMINDERS)
        .map((minutes) => ({ method: 'popup', minutes })),
    },
    start: {},
    end: {},
  };
  const eventZone = event.tz || zone;
  if (event.start_date) {
    body.start = { date: event.start_date };
    body.end = { date: event.end_date ?? addDays(event.start_date, 1) };
  } else {
    const start = Date.parse(event.start_utc ?? '');
    const end = event.end_utc ? event.end_utc : isoOf(start + HOUR_MS);
    body.start = { dateTime: event.start_utc ?? '', timeZone: eventZone };
    body.end = { dateTime: end, timeZone: eventZone };
  }
  if (!options.override) {
    if (!event.rrule) {
      body.recurrence = [];
    } else {
      const keep = new Set(options.keepKeys ?? []);
      const rule = event.start_date ? event.rrule : untilToInstant(event.rrule, eventZone);
      body.recurrence = [
        `RRULE:${rule.replace(/^RRULE:/i, '')}`,
        ...event.exdates
          .filter((k) => !keep.has(k))
          .map((k) =>
            /^\d{4}-\d{2}-\d{2}$/.test(k)
              ? `EXDATE;VALUE=DATE:${basicKey(k)}`
              : `EXDATE:${basicKey(k)}`,
          ),
      ];
    }
  }
  return body;
}

/** The local state that decides a conflict with a pulled item. */
export type LocalVersion = Pick<CalendarEvent, 'gsync_dirty' | 'deleted_at' | 'updated_at'>;

/**
 * True when the unsent local change wins over Google's item: it is a deletion, Google gives no
 * `updated`, or the local edit is not earlier than Google's.
 */
export function localChangeWins(local: LocalVersion | null, remoteUpdated?: string): boolean {
  if (!local?.gsync_dirty) return false;
  if (local.deleted_at || !remoteUpdated) return true;
  const remote = Date.parse(remoteUpdated);
  if (!Number.isFinite(remote)) return true;
  return !(Date.parse(local.updated_at) < remote);
}

/** The id of a local row made from a Google calendar or event (the same on every device). */
export const googleCalendarRowId = (calendarGoogleId: string) => `gc:${calendarGoogleId}`;
export const googleEventRowId = (calendarGoogleId: string, eventGoogleId: string) =>
  `g:${calendarGoogleId}:${eventGoogleId}`;

/** Where the first listing of a calendar starts. */
export function firstPullFrom(now: number): string {
  return isoOf(now - FIRST_PULL_DAYS * 86_400_000);
}

/** The first five hundred characters of a push failure, as kept on the event. */
export const clipError = (message: string) => message.slice(0, 500);
