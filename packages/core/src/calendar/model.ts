// Calendars, events and their occurrences as plain data, with the fixed built-in calendar.

export type CalendarSource = 'local' | 'google';
/** 0 no link, 1 indirect, 2 direct. */
export type GoalWeight = 0 | 1 | 2;

export interface Calendar {
  id: string;
  name: string;
  color: string | null;
  source: CalendarSource;
  google_id: string | null;
  visible: boolean;
  sync_enabled: boolean;
  sync_token: string | null;
  google_primary: boolean;
  synced_at: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** The columns an event is written with (everything but id, timestamps and Google sync state). */
export interface EventFields {
  calendar_id: string;
  title: string;
  note: string | null;
  location: string | null;
  start_utc: string | null;
  end_utc: string | null;
  tz: string | null;
  start_date: string | null;
  end_date: string | null;
  rrule: string | null;
  exdates: string[];
  recurring_parent_id: string | null;
  original_start: string | null;
  reminders: number[];
  goal_id: string | null;
  goal_weight: GoalWeight;
  google_id: string | null;
  etag: string | null;
}

export interface CalendarEvent extends EventFields {
  id: string;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
  gsync_dirty: boolean;
  gsync_error: string | null;
}

/** What an edit may change; the rest of an event is kept. */
export type EventPatch = Partial<
  Pick<
    EventFields,
    | 'calendar_id'
    | 'title'
    | 'note'
    | 'location'
    | 'start_utc'
    | 'end_utc'
    | 'tz'
    | 'start_date'
    | 'end_date'
    | 'rrule'
    | 'reminders'
    | 'goal_id'
    | 'goal_weight'
  >
>;

/**
 * One appearance of an event. `key` is the start instant (timed) or the first day (all-day);
 * all-day occurrences run from UTC midnight of `startDate` to UTC midnight of `endDate`.
 */
export interface Occurrence {
  event: CalendarEvent;
  key: string;
  allDay: boolean;
  start: string;
  end: string;
  startDate?: string;
  endDate?: string;
  recurring: boolean;
}

export type SeriesMode = 'this' | 'following' | 'all';

export const DEFAULT_CALENDAR_ID = 'def-cal-personal';

/** The built-in local calendar, stored in Russian and translated for display. */
export const DEFAULT_CALENDAR = Object.freeze({
  name: 'Личный',
  color: '#4338ca',
  source: 'local' as CalendarSource,
  visible: true,
  sync_enabled: false,
});

export const HOUR_MS = 3_600_000;
export const DAY_MS = 86_400_000;

export function isAllDay(event: Pick<EventFields, 'start_date'>): boolean {
  return !!event.start_date;
}

export function isGoalWeight(value: unknown): value is GoalWeight {
  return value === 0 || value === 1 || value === 2;
}

/** An entry of the done set: event id, "|", occurrence key. */
export function doneKey(eventId: string, key: string): string {
  return `${eventId}|${key}`;
}

/** Calendars that may receive new events: local ones and synchronised Google ones. */
export function writableCalendars<C extends Pick<Calendar, 'source' | 'sync_enabled'>>(
  calendars: readonly C[],
): C[] {
  return calendars.filter((c) => c.source !== 'google' || c.sync_enabled);
}
