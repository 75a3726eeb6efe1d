// Row mapping of the calendar tables: the written columns and how stored rows read back.

import { isGoalWeight, type Calendar, type CalendarEvent, type EventFields } from '@core/calendar';
import { fromSqlBool, fromSqlList, type SqlRow } from './sql';

export const CALENDAR_COLUMNS = [
  'name',
  'color',
  'source',
  'google_id',
  'visible',
  'sync_enabled',
  'sync_token',
] as const;

export const EVENT_COLUMNS = [
  'calendar_id',
  'title',
  'note',
  'location',
  'start_utc',
  'end_utc',
  'tz',
  'start_date',
  'end_date',
  'rrule',
  'exdates',
  'recurring_parent_id',
  'original_start',
  'reminders',
  'goal_id',
  'goal_weight',
  'google_id',
  'etag',
] as const satisfies readonly (keyof EventFields)[];

const str = (v: unknown): string | null => (typeof v === 'string' ? v : null);

export function calendarFromRow(row: SqlRow): Calendar {
  return {
    ...(row as unknown as Calendar),
    source: row.source === 'google' ? 'google' : 'local',
    visible: fromSqlBool(row.visible),
    sync_enabled: fromSqlBool(row.sync_enabled),
    google_primary: fromSqlBool(row.google_primary),
  };
}

export function eventFromRow(row: SqlRow): CalendarEvent {
  return {
    ...(row as unknown as CalendarEvent),
    exdates: fromSqlList(row.exdates).filter((k): k is string => typeof k === 'string'),
    reminders: fromSqlList(row.reminders).filter(
      (m): m is number => typeof m === 'number' && Number.isFinite(m),
    ),
    goal_weight: isGoalWeight(row.goal_weight) ? row.goal_weight : 0,
    gsync_dirty: fromSqlBool(row.gsync_dirty),
    gsync_error: str(row.gsync_error),
  };
}

/** An event with nothing set: the base of a new row. */
export function emptyEvent(): EventFields {
  return {
    calendar_id: '',
    title: '',
    note: null,
    location: null,
    start_utc: null,
    end_utc: null,
    tz: null,
    start_date: null,
    end_date: null,
    rrule: null,
    exdates: [],
    recurring_parent_id: null,
    original_start: null,
    reminders: [],
    goal_id: null,
    goal_weight: 0,
    google_id: null,
    etag: null,
  };
}
