// Occurrences of events over a window [from, to). Rules are expanded on floating wall-clock
// time (read as UTC, so no zone shifts them) and turned back into instants in the event's zone:
// a weekly 09:00 stays at 09:00 local time across daylight-saving changes.

import { RRuleTemporal } from 'rrule-temporal';
import { Temporal } from 'temporal-polyfill';
import {
  addDays,
  daysBetween,
  floatingMs,
  floatingOf,
  instantOfFloating,
  isoOf,
  utcMidnight,
  wallClock,
  zoneOrUtc,
} from './dates';
import { DAY_MS, HOUR_MS, isAllDay, type CalendarEvent, type Occurrence } from './model';
import { parseRule } from './rule';

// Rules by text and start: building one is costly, and the next week shown needs the same
// ones. A rule is a pure function of both, so entries never go stale.
const rules = new Map<string, RRuleTemporal | null>();
const RULE_CACHE_LIMIT = 5_000;

function ruleOf(rrule: string, dtstartFloating: number): RRuleTemporal | null {
  const key = `${dtstartFloating}|${rrule}`;
  const cached = rules.get(key);
  if (cached !== undefined) return cached;
  let made: RRuleTemporal | null;
  try {
    made = new RRuleTemporal({
      rruleString: rrule.trim().replace(/^RRULE:/i, ''),
      dtstart: Temporal.Instant.fromEpochMilliseconds(dtstartFloating).toZonedDateTimeISO('UTC'),
    });
  } catch {
    made = null;
  }
  if (rules.size >= RULE_CACHE_LIMIT) rules.clear();
  rules.set(key, made);
  return made;
}

/**
 * A later start for a rule walked from `dtstart` up to `from`: the expansion library steps
 * through every period from the start, years of them for an old daily series. A DAILY or WEEKLY
 * rule without COUNT gives the same occurrences from any start moved by whole periods (the
 * weekday and the wall-clock time stay, the week grid too), so the start jumps to at least one
 * period before `from`. COUNT counts from the first start and other frequencies have periods of
 * unequal length: those keep their start.
 */
function fastForward(rrule: string, dtstart: number, from: number): number {
  if (from <= dtstart) return dtstart;
  const parts = parseRule(rrule);
  const part = (name: string) => parts.find(([n]) => n === name)?.[1]?.toUpperCase();
  if (part('COUNT') !== undefined) return dtstart;
  const periodDays = { DAILY: 1, WEEKLY: 7 }[part('FREQ') ?? ''];
  if (!periodDays) return dtstart;
  const interval = Math.trunc(Number(part('INTERVAL') ?? '1'));
  if (!(interval >= 1)) return dtstart;
  const step = periodDays * interval * DAY_MS;
  // Whole blocks of about four weeks: the windows of nearby weeks share the start, and so the
  // rule built for it.
  const block = Math.max(1, Math.ceil((28 * DAY_MS) / step));
  const periods = Math.floor((Math.floor((from - dtstart) / step) - 1) / block) * block;
  return periods > 0 ? dtstart + periods * step : dtstart;
}

/** The rule from the event's own start, or from a later one on its grid near `from`. */
function ruleNear(rrule: string, dtstartFloating: number, from: number): RRuleTemporal | null {
  return ruleOf(rrule, fastForward(rrule, dtstartFloating, from));
}

/** Floating starts (ms) the rule produces in [from, to], both inclusive. */
function floatingStarts(rule: RRuleTemporal, from: number, to: number): number[] {
  return rule.between(new Date(from), new Date(to), true).map((z) => z.epochMilliseconds);
}

/** Length of an all-day event in days, at least 1. */
export function allDayLength(event: Pick<CalendarEvent, 'start_date' | 'end_date'>): number {
  if (!event.start_date || !event.end_date) return 1;
  return Math.max(1, daysBetween(event.start_date, event.end_date));
}

/** Start and duration (ms) of a timed event; a missing end means one hour. */
export function timedSpan(event: Pick<CalendarEvent, 'start_utc' | 'end_utc'>): {
  start: number;
  duration: number;
} {
  const start = Date.parse(event.start_utc ?? '');
  const end = event.end_utc ? Date.parse(event.end_utc) : start + HOUR_MS;
  return { start, duration: Number.isFinite(end) ? Math.max(0, end - start) : HOUR_MS };
}

/** [start, end) meets [from, to); an instant (start = end) counts when inside. */
export function overlaps(start: number, end: number, from: number, to: number): boolean {
  return start < to && (end > from || (end === start && start >= from));
}

function allDayOccurrence(event: CalendarEvent, day: string, length: number, recurring: boolean) {
  const endDate = addDays(day, length);
  return {
    event,
    key: day,
    allDay: true,
    start: isoOf(utcMidnight(day)),
    end: isoOf(utcMidnight(endDate)),
    startDate: day,
    endDate,
    recurring,
  } satisfies Occurrence;
}

function expandAllDay(event: CalendarEvent, from: number, to: number): Occurrence[] {
  const first = event.start_date ?? '';
  const length = allDayLength(event);
  // A day of margin on each side: the views place all-day occurrences by their dates.
  const counts = (day: string) =>
    !(utcMidnight(addDays(day, length)) <= from - DAY_MS || utcMidnight(day) >= to + DAY_MS);
  const since = from - (length + 2) * DAY_MS;
  const rule = event.rrule ? ruleNear(event.rrule, utcMidnight(first), since) : null;
  if (!rule) {
    return counts(first) ? [allDayOccurrence(event, first, length, false)] : [];
  }
  // On plain numbers: the series' days are UTC midnights, formatted only when they count.
  const span = length * DAY_MS;
  const result: Occurrence[] = [];
  for (const ms of floatingStarts(rule, since, to + DAY_MS)) {
    const day = Math.floor(ms / DAY_MS) * DAY_MS;
    if (day + span <= from - DAY_MS || day >= to + DAY_MS) continue;
    const start = isoOf(day);
    const end = isoOf(day + span);
    const startDate = start.slice(0, 10);
    result.push({
      event,
      key: startDate,
      allDay: true,
      start,
      end,
      startDate,
      endDate: end.slice(0, 10),
      recurring: true,
    });
  }
  return result;
}

function timedOccurrence(
  event: CalendarEvent,
  start: number,
  duration: number,
  recurring: boolean,
) {
  const key = isoOf(start);
  return {
    event,
    key,
    allDay: false,
    start: key,
    end: isoOf(start + duration),
    recurring,
  } satisfies Occurrence;
}

/** The instants a timed series starts at, for floating starts the rule produced. */
function seriesInstants(floating: number[], zone: string): number[] {
  return floating.map((ms) => instantOfFloating(ms, zone));
}

function expandTimed(event: CalendarEvent, from: number, to: number): Occurrence[] {
  const { start, duration } = timedSpan(event);
  if (!Number.isFinite(start)) return [];
  const zone = zoneOrUtc(event.tz);
  // The window widened by a day (and the duration) covers any offset of the zone.
  const since = from - DAY_MS - duration;
  const rule = event.rrule ? ruleNear(event.rrule, floatingOf(start, zone), since) : null;
  if (!rule) {
    return overlaps(start, start + duration, from, to)
      ? [timedOccurrence(event, start, duration, false)]
      : [];
  }
  const floating = floatingStarts(rule, since, to + DAY_MS);
  return seriesInstants(floating, zone)
    .filter((s) => overlaps(s, s + duration, from, to))
    .map((s) => timedOccurrence(event, s, duration, true));
}

// A series' occurrences over a window, by everything they follow from: a view reloaded after an
// edit elsewhere, or the week shown again, finds them without walking the rule again.
const seriesShapes = new Map<string, readonly Occurrence[]>();
const SHAPE_CACHE_LIMIT = 2_000;

function expandSeries(event: CalendarEvent, from: number, to: number): Occurrence[] {
  const key = [
    from,
    to,
    event.rrule,
    event.start_utc,
    event.end_utc,
    event.tz,
    event.start_date,
    event.end_date,
  ].join('\u0001');
  let shapes = seriesShapes.get(key);
  if (!shapes) {
    shapes = isAllDay(event) ? expandAllDay(event, from, to) : expandTimed(event, from, to);
    if (seriesShapes.size >= SHAPE_CACHE_LIMIT) seriesShapes.clear();
    seriesShapes.set(key, shapes);
  }
  // The stored ones belong to the row first read: each load gets its own event.
  return shapes.map((o) => ({ ...o, event }));
}

/** The event's occurrences overlapping [from, to) (all-day ones with a day of margin). */
export function expandEvent(event: CalendarEvent, from: number, to: number): Occurrence[] {
  if (event.deleted_at) return [];
  let all: Occurrence[];
  if (event.rrule) all = expandSeries(event, from, to);
  else all = isAllDay(event) ? expandAllDay(event, from, to) : expandTimed(event, from, to);
  const skipped = new Set(event.exdates);
  return all.filter((o) => !skipped.has(o.key));
}

function byStart(a: Occurrence, b: Occurrence): number {
  if (a.start !== b.start) return a.start < b.start ? -1 : 1;
  if (a.allDay !== b.allDay) return a.allDay ? -1 : 1;
  if (a.event.id !== b.event.id) return a.event.id < b.event.id ? -1 : 1;
  return 0;
}

/** Occurrences of all the events over [from, to), sorted by start. */
export function expandEvents(
  events: readonly CalendarEvent[],
  from: number | string,
  to: number | string,
): Occurrence[] {
  const f = typeof from === 'string' ? Date.parse(from) : from;
  const t = typeof to === 'string' ? Date.parse(to) : to;
  return events.flatMap((e) => expandEvent(e, f, t)).sort(byStart);
}

/**
 * How many occurrences of the series start before the key, exdates not considered: the
 * count a COUNT rule is split by.
 */
export function countOccurrencesBefore(event: CalendarEvent, key: string): number {
  if (!event.rrule) return 0;
  if (isAllDay(event)) {
    const first = event.start_date ?? '';
    const rule = ruleOf(event.rrule, utcMidnight(first));
    if (!rule || key <= first) return 0;
    return floatingStarts(rule, utcMidnight(first), utcMidnight(key) - 1).length;
  }
  const { start } = timedSpan(event);
  const limit = Date.parse(key);
  if (!Number.isFinite(start) || !(limit > start)) return 0;
  const zone = zoneOrUtc(event.tz);
  const rule = ruleOf(event.rrule, floatingMs(wallClock(start, zone)));
  if (!rule) return 0;
  const floatingLimit = floatingMs(wallClock(limit, zone)) + DAY_MS;
  const floating = floatingStarts(rule, floatingMs(wallClock(start, zone)), floatingLimit);
  return seriesInstants(floating, zone).filter((s) => s < limit).length;
}

/** True when the occurrence is on the local day: all-day ones by date, timed ones by overlap. */
export function occursOnDay(
  occurrence: Occurrence,
  dayStart: number,
  dayEnd: number,
  date: string,
) {
  if (occurrence.allDay) {
    return (occurrence.startDate ?? '') <= date && date < (occurrence.endDate ?? '');
  }
  return overlaps(Date.parse(occurrence.start), Date.parse(occurrence.end), dayStart, dayEnd);
}
