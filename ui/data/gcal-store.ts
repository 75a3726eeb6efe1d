// The SQL of the Google Calendar sync: Google calendars, events found by Google id, writes of
// pulled items (never marked dirty), the dirty queue of a calendar and the detachment.

import type { Calendar, CalendarEvent } from '@core/calendar';
import type { RemoteFields } from '@core/gcal';
import { calendarFromRow, eventFromRow } from './calendar-rows';
import type { DatabaseClient, Statement } from './database-client';
import { placeholders, toSqlParam, type SqlRow } from './sql';

/** A Google calendar as the calendar list gives it, already filtered to writable ones. */
export interface GoogleCalendarEntry {
  googleId: string;
  name: string;
  color: string | null;
  primary: boolean;
}

/** A new row made from a pulled item. */
export interface RemoteEventRow {
  id: string;
  calendarId: string;
  googleId: string;
  etag: string | null;
  fields: RemoteFields;
  parentId?: string | null;
  originalStart?: string | null;
  goalId?: string | null;
  goalWeight?: number;
}

const REMOTE_COLUMNS = [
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
  'reminders',
] as const satisfies readonly (keyof RemoteFields)[];

export const DEFAULT_GOOGLE_COLOR = '#4285f4';

export class GcalStore {
  constructor(private readonly db: DatabaseClient) {}

  /**
   * Drops events pulled from Google ("g:" ids) that a locally created event already links to
   * the same Google event (device sync brought that event after the pull).
   */
  async dedupe(): Promise<void> {
    const copies =
      "SELECT id FROM calendar_events WHERE substr(id, 1, 2) = 'g:' AND google_id IN " +
      "(SELECT google_id FROM calendar_events WHERE substr(id, 1, 2) <> 'g:' AND google_id IS NOT NULL)";
    // Pulled overrides of a dropped copy go with it (the local series has its own).
    await this.db.batch([
      {
        sql:
          "DELETE FROM calendar_events WHERE substr(id, 1, 2) = 'g:' AND " +
          `recurring_parent_id IN (${copies})`,
      },
      { sql: `DELETE FROM calendar_events WHERE id IN (${copies})` },
    ]);
  }

  /** Local Google calendars, primary first, then by name. */
  async googleCalendars(): Promise<Calendar[]> {
    const rows = await this.db.query<SqlRow>(
      "SELECT * FROM calendars WHERE source = 'google' AND deleted_at IS NULL " +
        'ORDER BY google_primary DESC, name ASC, id ASC',
    );
    return rows.map(calendarFromRow);
  }

  /** Refreshes name and colour of known calendars and creates the new ones. */
  async saveCalendarList(entries: readonly GoogleCalendarEntry[], now: string): Promise<void> {
    const known = new Map((await this.googleCalendars()).map((c) => [c.google_id, c]));
    const statements: Statement[] = entries.map((e) => {
      const have = known.get(e.googleId);
      if (have) {
        return {
          sql: 'UPDATE calendars SET name = ?, color = ?, updated_at = ? WHERE id = ?',
          params: [e.name, e.color ?? have.color, now, have.id],
        };
      }
      // Fixed ids: every device makes the same row; one deleted earlier comes back.
      return {
        sql:
          'INSERT INTO calendars (id, name, color, source, google_id, visible, sync_enabled, ' +
          'sync_token, google_primary, created_at, updated_at) ' +
          "VALUES (?, ?, ?, 'google', ?, ?, ?, NULL, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET " +
          "name = excluded.name, color = excluded.color, source = 'google', " +
          'google_id = excluded.google_id, deleted_at = NULL, updated_at = excluded.updated_at',
        params: [
          `gc:${e.googleId}`,
          e.name,
          e.color ?? DEFAULT_GOOGLE_COLOR,
          e.googleId,
          e.primary ? 1 : 0,
          e.primary ? 1 : 0,
          e.primary ? 1 : 0,
          now,
          now,
        ],
      };
    });
    if (statements.length > 0) await this.db.batch(statements);
  }

  async calendar(id: string): Promise<Calendar | null> {
    const rows = await this.db.query<SqlRow>('SELECT * FROM calendars WHERE id = ?', [id]);
    return rows[0] ? calendarFromRow(rows[0]) : null;
  }

  async setSyncToken(calendarId: string, token: string): Promise<void> {
    await this.db.execute('UPDATE calendars SET sync_token = ? WHERE id = ?', [token, calendarId]);
  }

  async setSyncedAt(calendarId: string, now: string): Promise<void> {
    await this.db.execute('UPDATE calendars SET synced_at = ? WHERE id = ?', [now, calendarId]);
  }

  /** Switches sync and visibility together; switching on lists the calendar from scratch. */
  async setEnabled(calendarId: string, on: boolean, now: string): Promise<void> {
    await this.db.execute(
      'UPDATE calendars SET sync_enabled = ?, visible = ?, updated_at = ?, ' +
        'sync_token = CASE WHEN ? = 1 THEN NULL ELSE sync_token END WHERE id = ?',
      [on ? 1 : 0, on ? 1 : 0, now, on ? 1 : 0, calendarId],
    );
  }

  async event(id: string): Promise<CalendarEvent | null> {
    const rows = await this.db.query<SqlRow>('SELECT * FROM calendar_events WHERE id = ?', [id]);
    return rows[0] ? eventFromRow(rows[0]) : null;
  }

  /** The local event linked to a Google event; a live one before a deleted one. */
  async byGoogleId(googleId: string): Promise<CalendarEvent | null> {
    const rows = await this.db.query<SqlRow>(
      'SELECT * FROM calendar_events WHERE google_id = ? ' +
        'ORDER BY deleted_at IS NOT NULL, updated_at DESC LIMIT 1',
      [googleId],
    );
    return rows[0] ? eventFromRow(rows[0]) : null;
  }

  /** Not deleted overrides of a series. */
  async liveOverrides(parentId: string): Promise<CalendarEvent[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT * FROM calendar_events WHERE recurring_parent_id = ? AND deleted_at IS NULL ' +
        'ORDER BY original_start',
      [parentId],
    );
    return rows.map(eventFromRow);
  }

  /** Writes a pulled item's fields; also brings back an event whose deletion was sent. */
  async writeRemote(
    id: string,
    fields: RemoteFields,
    link: { calendarId: string; googleId: string; etag: string | null },
    now: string,
  ): Promise<void> {
    const sets = [
      ...REMOTE_COLUMNS.map((c) => `${c} = ?`),
      'calendar_id = ?',
      'google_id = ?',
      'etag = ?',
      'deleted_at = NULL',
      'gsync_dirty = 0',
      'gsync_error = NULL',
      'updated_at = ?',
    ];
    await this.db.execute(`UPDATE calendar_events SET ${sets.join(', ')} WHERE id = ?`, [
      ...REMOTE_COLUMNS.map((c) => toSqlParam(fields[c])),
      link.calendarId,
      link.googleId,
      link.etag,
      now,
      id,
    ]);
  }

  /** A new row for a pulled item, not dirty. */
  async createRemote(row: RemoteEventRow, now: string): Promise<void> {
    const columns = [
      'id',
      'calendar_id',
      ...REMOTE_COLUMNS,
      'recurring_parent_id',
      'original_start',
      'goal_id',
      'goal_weight',
      'google_id',
      'etag',
      'gsync_dirty',
      'created_at',
      'updated_at',
    ];
    const updates = columns
      .filter((c) => c !== 'id' && c !== 'created_at')
      .map((c) => `${c} = excluded.${c}`);
    await this.db.execute(
      `INSERT INTO calendar_events (${columns.join(', ')}) VALUES (${placeholders(columns.length)}) ` +
        `ON CONFLICT(id) DO UPDATE SET ${updates.join(', ')}, deleted_at = NULL, gsync_error = NULL`,
      [
        row.id,
        row.calendarId,
        ...REMOTE_COLUMNS.map((c) => toSqlParam(row.fields[c])),
        row.parentId ?? null,
        row.originalStart ?? null,
        row.goalId ?? null,
        row.goalWeight ?? 0,
        row.googleId,
        row.etag,
        0,
        now,
        now,
      ],
    );
  }

  /** Soft-deletes without marking dirty; an earlier deletion time is kept. */
  async silentDelete(ids: readonly string[], now: string): Promise<void> {
    if (ids.length === 0) return;
    await this.db.execute(
      'UPDATE calendar_events SET deleted_at = COALESCE(deleted_at, ?), updated_at = ?, ' +
        `gsync_dirty = 0 WHERE id IN (${placeholders(ids.length)})`,
      [now, now, ...ids],
    );
  }

  /** Replaces a series' exception list as Google told it (not a local change: not dirty). */
  async setExdates(id: string, exdates: readonly string[]): Promise<void> {
    await this.db.execute('UPDATE calendar_events SET exdates = ? WHERE id = ?', [
      JSON.stringify(exdates),
      id,
    ]);
  }

  /** Events of the calendar waiting to be sent: series and single events first, then overrides. */
  async dirtyEvents(calendarId: string): Promise<CalendarEvent[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT * FROM calendar_events WHERE calendar_id = ? AND gsync_dirty = 1 ' +
        'ORDER BY recurring_parent_id IS NOT NULL, created_at, id',
      [calendarId],
    );
    return rows.map(eventFromRow);
  }

  /**
   * Records Google's id and etag after a send. The row stays dirty when it changed while the
   * request was out (`updated_at` no longer the one sent), so that change goes next time.
   */
  async markPushed(
    event: Pick<CalendarEvent, 'id' | 'updated_at'>,
    googleId: string | null,
    etag: string | null,
  ): Promise<void> {
    await this.db.execute(
      'UPDATE calendar_events SET google_id = COALESCE(?, google_id), etag = COALESCE(?, etag), ' +
        'gsync_error = NULL, gsync_dirty = CASE WHEN updated_at = ? THEN 0 ELSE 1 END WHERE id = ?',
      [googleId, etag, event.updated_at, event.id],
    );
  }

  async markPushError(id: string, message: string): Promise<void> {
    await this.db.execute('UPDATE calendar_events SET gsync_error = ? WHERE id = ?', [
      message.slice(0, 500),
      id,
    ]);
  }

  /**
   * Disconnecting: events of Google calendars become plain local events and the calendars
   * local calendars; nothing of them is sent again.
   */
  async detachAll(now: string): Promise<void> {
    await this.db.batch([
      {
        sql:
          'UPDATE calendar_events SET google_id = NULL, etag = NULL, gsync_dirty = 0, ' +
          'gsync_error = NULL, updated_at = ? WHERE calendar_id IN ' +
          "(SELECT id FROM calendars WHERE source = 'google')",
        params: [now],
      },
      {
        sql:
          "UPDATE calendars SET source = 'local', google_id = NULL, sync_token = NULL, " +
          "sync_enabled = 0, google_primary = 0, synced_at = NULL, updated_at = ? WHERE source = 'google'",
        params: [now],
      },
    ]);
  }
}
