// Edits of one occurrence of a series in the modes "this", "following" and "all", planned as a
// list of row writes the repository runs in one transaction. Every write marks its row dirty
// for the Google Calendar sync.

import {
  addDays,
  daysBetween,
  floatingMs,
  instantOfWall,
  isoOf,
  localDateTime,
  wallClock,
  wallOfFloating,
  zoneOrUtc,
} from './dates';
import { countOccurrencesBefore } from './expand';
import {
  isAllDay,
  type CalendarEvent,
  type EventFields,
  type EventPatch,
  type Occurrence,
  type SeriesMode,
} from './model';
import { moveRuleDate, splitRule } from './rule';

export type EventWrite =
  | { op: 'create'; id: string; fields: EventFields }
  | { op: 'update'; id: string; patch: Partial<EventFields> }
  /** Soft-deletes the event. */
  | { op: 'delete'; id: string }
  /** Soft-deletes the event and every event whose `recurring_parent_id` is it. */
  | { op: 'deleteSeries'; id: string }
  /** Soft-deletes the series' exceptions replacing occurrences at or after the key. */
  | { op: 'deleteExceptionsFrom'; id: string; key: string };

export function eventFields(e: CalendarEvent): EventFields {
  return {
    calendar_id: e.calendar_id,
    title: e.title,
    note: e.note,
    location: e.location,
    start_utc: e.start_utc,
    end_utc: e.end_utc,
    tz: e.tz,
    start_date: e.start_date,
    end_date: e.end_date,
    rrule: e.rrule,
    exdates: [...e.exdates],
    recurring_parent_id: e.recurring_parent_id,
    original_start: e.original_start,
    reminders: [...e.reminders],
    goal_id: e.goal_id,
    goal_weight: e.goal_weight,
    google_id: e.google_id,
    etag: e.etag,
  };
}

/** The patch's own fields, with `undefined` ones left out (they mean "keep"). */
function defined(patch: EventPatch): Partial<EventFields> {
  return Object.fromEntries(
    Object.entries(patch).filter(([, v]) => v !== undefined),
  ) as Partial<EventFields>;
}

/** The list with the key added once. */
export function withExdate(exdates: readonly string[], key: string): string[] {
  return exdates.includes(key) ? [...exdates] : [...exdates, key];
}

/**
 * Exdates of a series whose occurrence `from` moves to `to` (keys of the same kind): each moves
 * by the same wall-clock offset, so a left-out occurrence stays left out after the move.
 */
export function shiftExdates(
  exdates: readonly string[],
  from: string,
  to: string,
  allDay: boolean,
  tz: string | null,
): string[] {
  if (from === to) return [...exdates];
  if (allDay) {
    const days = daysBetween(from, to);
    return exdates.map((k) => addDays(k, days));
  }
  const zone = zoneOrUtc(tz);
  const floating = (iso: string) => floatingMs(wallClock(Date.parse(iso), zone));
  const offset = floating(to) - floating(from);
  return exdates.map((k) => isoOf(instantOfWall(wallOfFloating(floating(k) + offset), zone)));
}

/**
 * A moved series' rule when the patch brings none: its date parts follow the start from the
 * occurrence's local date to the new one, in the series' zone.
 */
function movedRule(
  rule: string | null,
  patch: Partial<EventFields>,
  occurrence: Occurrence,
  newStart: { date?: string | null; instant?: string | null },
  tz: string | null,
): string | null | undefined {
  if (patch.rrule !== undefined || !rule) return undefined;
  const zone = zoneOrUtc(tz);
  const from = occurrence.allDay
    ? (occurrence.startDate ?? occurrence.key)
    : localDateTime(Date.parse(occurrence.start), zone).date;
  const to =
    newStart.date ??
    (newStart.instant ? localDateTime(Date.parse(newStart.instant), zone).date : from);
  const next = moveRuleDate(rule, from, to);
  return next === rule ? undefined : next;
}

/** The series' own copy for an occurrence: same content, the occurrence's start and end. */
function copyAt(series: CalendarEvent, occurrence: Occurrence): EventFields {
  const base = eventFields(series);
  const when = occurrence.allDay
    ? {
        start_utc: null,
        end_utc: null,
        start_date: occurrence.startDate ?? occurrence.key,
        end_date: occurrence.endDate ?? null,
      }
    : { start_utc: occurrence.start, end_utc: occurrence.end, start_date: null, end_date: null };
  return { ...base, ...when, google_id: null, etag: null };
}

/**
 * The patch of a whole series edited through one occurrence: a new start moves the series by
 * the same offset, the duration becomes the patch's (else the occurrence's own); an all-day
 * series keeps its dates. A patch that changes the kind (timed ↔ all-day) applies as it is.
 */
export function seriesPatch(
  series: CalendarEvent,
  occurrence: Occurrence,
  patch: EventPatch,
): Partial<EventFields> {
  const own = defined(patch);
  if (!series.rrule) return own;
  const patchAllDay = own.start_date !== undefined ? !!own.start_date : isAllDay(series);
  if (patchAllDay !== isAllDay(series)) return own;
  if (isAllDay(series)) {
    delete own.start_date;
    delete own.end_date;
    return own;
  }
  const occStart = Date.parse(occurrence.start);
  const newStart = own.start_utc ? Date.parse(own.start_utc) : occStart;
  const duration = own.end_utc
    ? Date.parse(own.end_utc) - newStart
    : Date.parse(occurrence.end) - occStart;
  const seriesStart = Date.parse(series.start_utc ?? occurrence.start) + (newStart - occStart);
  const moved: Partial<EventFields> = {
    ...own,
    start_utc: isoOf(seriesStart),
    end_utc: isoOf(seriesStart + duration),
  };
  const rule = movedRule(
    series.rrule,
    own,
    occurrence,
    { instant: isoOf(newStart) },
    own.tz ?? series.tz,
  );
  if (rule !== undefined) moved.rrule = rule;
  if (newStart !== occStart && series.exdates.length > 0) {
    moved.exdates = shiftExdates(
      series.exdates,
      occurrence.start,
      isoOf(newStart),
      false,
      own.tz ?? series.tz,
    );
  }
  return moved;
}

/**
 * Moving to another calendar an event that Google knows: the event cannot change calendars
 * there, so the series is deleted and re-created in the new calendar (same exdates, no parent,
 * no Google id). Null when the move does not apply.
 */
export function planMoveCalendar(
  event: CalendarEvent,
  patch: Partial<EventFields>,
  newId: () => string,
): EventWrite[] | null {
  if (!patch.calendar_id || patch.calendar_id === event.calendar_id || !event.google_id) {
    return null;
  }
  const fields: EventFields = {
    ...eventFields(event),
    ...patch,
    exdates: [...event.exdates],
    recurring_parent_id: null,
    original_start: null,
    google_id: null,
    etag: null,
  };
  return [
    { op: 'deleteSeries', id: event.id },
    { op: 'create', id: newId(), fields },
  ];
}

/** The writes of saving `patch` on an occurrence of `event` (the event as stored now). */
export function planUpdateOccurrence(
  event: CalendarEvent,
  occurrence: Occurrence,
  patch: EventPatch,
  mode: SeriesMode,
  newId: () => string,
): EventWrite[] {
  if (mode === 'all' || !occurrence.recurring || !event.rrule) {
    const changes = seriesPatch(event, occurrence, patch);
    return (
      planMoveCalendar(event, changes, newId) ?? [{ op: 'update', id: event.id, patch: changes }]
    );
  }
  if (mode === 'this') {
    const fields: EventFields = {
      ...copyAt(event, occurrence),
      ...defined(patch),
      rrule: null,
      exdates: [],
      recurring_parent_id: event.id,
      original_start: occurrence.key,
    };
    return [
      { op: 'create', id: newId(), fields },
      { op: 'update', id: event.id, patch: { exdates: withExdate(event.exdates, occurrence.key) } },
    ];
  }
  const split = splitRule(event, occurrence.key, countOccurrencesBefore(event, occurrence.key));
  const own = defined(patch);
  const base: EventFields = { ...copyAt(event, occurrence), rrule: split.after, ...own };
  const allDay = isAllDay(base);
  if (allDay === occurrence.allDay) {
    const rule = movedRule(
      split.after,
      own,
      occurrence,
      { date: allDay ? base.start_date : null, instant: allDay ? null : base.start_utc },
      base.tz,
    );
    if (rule !== undefined) base.rrule = rule;
  }
  const newKey = allDay ? base.start_date : base.start_utc;
  const later = event.exdates.filter((k) => k > occurrence.key);
  const fields: EventFields = {
    ...base,
    exdates:
      newKey && allDay === occurrence.allDay
        ? shiftExdates(
            later,
            occurrence.key,
            allDay ? newKey : isoOf(Date.parse(newKey)),
            allDay,
            base.tz,
          )
        : later,
    recurring_parent_id: null,
    original_start: null,
  };
  return [
    { op: 'create', id: newId(), fields },
    split.before === null
      ? { op: 'delete', id: event.id }
      : { op: 'update', id: event.id, patch: { rrule: split.before } },
  ];
}

/**
 * The writes of deleting an occurrence. `parent` is the series an exception replaces an
 * occurrence of (as stored now), so that occurrence stays hidden.
 */
export function planDeleteOccurrence(
  event: CalendarEvent,
  occurrence: Occurrence,
  mode: SeriesMode,
  parent: CalendarEvent | null = null,
): EventWrite[] {
  if (mode === 'all' || !occurrence.recurring || !event.rrule) {
    const writes: EventWrite[] = [{ op: 'deleteSeries', id: event.id }];
    if (parent && event.original_start && event.recurring_parent_id === parent.id) {
      writes.push({
        op: 'update',
        id: parent.id,
        patch: { exdates: withExdate(parent.exdates, event.original_start) },
      });
    }
    return writes;
  }
  if (mode === 'this') {
    return [
      { op: 'update', id: event.id, patch: { exdates: withExdate(event.exdates, occurrence.key) } },
    ];
  }
  const split = splitRule(event, occurrence.key, countOccurrencesBefore(event, occurrence.key));
  return [
    split.before === null
      ? { op: 'delete', id: event.id }
      : { op: 'update', id: event.id, patch: { rrule: split.before } },
    // Exceptions of the removed occurrences would otherwise stay as orphans.
    { op: 'deleteExceptionsFrom', id: event.id, key: occurrence.key },
  ];
}
