// The SQL of the Google Calendar sync: Google calendars, events found by Google id, writes of
// pulled items (never marked dirty), the dirty queue of a calendar and the detachment.

import type { Calendar, CalendarEvent } from '@core/calendar';
import type { RemoteFields } from '@core/gcal';
import { calendarFromRow, eventFromRow } from './calendar-rows';
import type { DatabaseClient, Statement } from './database-client';
import { placeholders, toSqlParam, type SqlParam, type SqlRow } from './sql';

/** A Google calendar as the calendar list gives it, already filtered to writable ones. */
export interface GoogleCalendarEntry {
  googleId: string;
  name: string;
  color: string | null;
  primary: boolean;
}

/** Where a pulled item belongs and its version in Google. */
export interface RemoteLink {
  calendarId: string;
  googleId: string;
  etag: string | null;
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

// Ids per IN (…) list, well under SQLite's limit of bound parameters.
const IN_CHUNK = 400;

function writeRemoteStatement(
  id: string,
  fields: RemoteFields,
  link: RemoteLink,
  now: string,
): Statement {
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
  return {
    sql: `UPDATE calendar_events SET ${sets.join(', ')} WHERE id = ?`,
    params: [
      ...REMOTE_COLUMNS.map((c) => toSqlParam(fields[c])),
      link.calendarId,
      link.googleId,
      link.etag,
      now,
      id,
    ],
  };
}

const CREATE_COLUMNS = [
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
const CREATE_UPSERT =
  ' ON CONFLICT(id) DO UPDATE SET ' +
  CREATE_COLUMNS.filter((c) => c !== 'id' && c !== 'created_at')
    .map((c) => `${c} = excluded.${c}`)
    .join(', ') +
  ', deleted_at = NULL, gsync_error = NULL';
const createSql = (rows: number) =>
  `INSERT INTO calendar_events (${CREATE_COLUMNS.join(', ')}) VALUES ` +
  Array.from({ length: rows }, () => `(${placeholders(CREATE_COLUMNS.length)})`).join(', ') +
  CREATE_UPSERT;
const CREATE_SQL = createSql(1);

// Rows per INSERT when a page's new rows are written together: the host prepares every
// statement anew, so one statement for many rows saves most of the work; the bound parameters
// stay far below SQLite's limit.
const CREATE_ROWS_PER_STATEMENT = Math.floor(8000 / CREATE_COLUMNS.length);

function joinParams(statements: readonly Statement[]): SqlParam[] {
  const out: SqlParam[] = [];
  for (const s of statements) for (const p of s.params ?? []) out.push(p);
  return out;
}

/** Runs of single-row creates joined into multi-row INSERTs; other statements keep their place. */
function joinCreates(statements: readonly Statement[]): Statement[] {
  const out: Statement[] = [];
  let run: Statement[] = [];
  const close = () => {
    for (let i = 0; i < run.length; i += CREATE_ROWS_PER_STATEMENT) {
      const part = run.slice(i, i + CREATE_ROWS_PER_STATEMENT);
      out.push(
        part.length === 1 ? part[0]! : { sql: createSql(part.length), params: joinParams(part) },
      );
    }
    run = [];
  };
  for (const statement of statements) {
    if (statement.sql === CREATE_SQL) {
      run.push(statement);
      continue;
    }
    close();
    out.push(statement);
  }
  close();
  return out;
}

// Where the exdates go among the create statement's parameters (after id and calendar).
const CREATE_EXDATES_PARAM = 2 + REMOTE_COLUMNS.indexOf('exdates');

function createRemoteStatement(row: RemoteEventRow, now: string): Statement {
  return {
    sql: CREATE_SQL,
    params: [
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
  };
}

function silentDeleteStatement(ids: readonly string[], now: string): Statement {
  return {
    sql:
      'UPDATE calendar_events SET deleted_at = COALESCE(deleted_at, ?), updated_at = ?, ' +
      `gsync_dirty = 0 WHERE id IN (${placeholders(ids.length)})`,
    params: [now, now, ...ids],
  };
}

function setExdatesStatement(id: string, exdates: readonly string[]): Statement {
  return {
    sql: 'UPDATE calendar_events SET exdates = ? WHERE id = ?',
    params: [JSON.stringify(exdates), id],
  };
}

/** Adds `id` to the set kept under `key`. */
function indexAdd(index: Map<string, Set<string>>, key: string | null, id: string): void {
  if (key === null) return;
  let ids = index.get(key);
  if (!ids) index.set(key, (ids = new Set()));
  ids.add(id);
}

function indexDrop(index: Map<string, Set<string>>, key: string | null, id: string): void {
  if (key !== null) index.get(key)?.delete(id);
}

/**
 * A page of pulled items applied in memory: reads answer from the rows loaded for the page and
 * from the page's own writes, which are kept as statements for one batch.
 */
export class GcalPageView {
  private readonly rows = new Map<string, CalendarEvent>();
  // Row ids by Google id and by series, so a page's lookups do not scan every loaded row.
  private readonly byGoogle = new Map<string, Set<string>>();
  private readonly children = new Map<string, Set<string>>();
  // Rows this view changed: the next page's view, loaded before this one is written, takes
  // them from here.
  private readonly changed = new Set<string>();
  private statements: Statement[] = [];
  // The page's create of a row, while no other write of the row followed: a series' exception
  // list then changes in place instead of by one more UPDATE.
  private readonly exdatesAt = new Map<string, { params: SqlParam[]; index: number }>();
  // Exception lists of rows not created in this page, written after the page's other statements
  // (an UPDATE of one column of one row commutes with writes of other rows); a later write of
  // the whole row drops its entry, since that write carries the list itself.
  private readonly exdatesLater = new Map<string, readonly string[]>();

  /** `carried` rows (changed by a page not written yet) replace the loaded ones. */
  constructor(rows: readonly CalendarEvent[], carried: readonly CalendarEvent[] = []) {
    for (const r of rows) this.put(r);
    for (const r of carried) this.put(r);
  }

  private put(row: CalendarEvent): void {
    const had = this.rows.get(row.id);
    if (had) {
      indexDrop(this.byGoogle, had.google_id, had.id);
      indexDrop(this.children, had.recurring_parent_id, had.id);
    }
    this.rows.set(row.id, row);
    indexAdd(this.byGoogle, row.google_id, row.id);
    indexAdd(this.children, row.recurring_parent_id, row.id);
  }

  /** The statements so far, new rows joined into few INSERTs; the view starts a new list. */
  take(): Statement[] {
    const out = joinCreates(this.statements);
    for (const [id, exdates] of this.exdatesLater) out.push(setExdatesStatement(id, exdates));
    this.statements = [];
    this.exdatesAt.clear();
    this.exdatesLater.clear();
    return out;
  }

  /** The rows as this view changed them, for the view of the next page. */
  changedRows(): CalendarEvent[] {
    const out: CalendarEvent[] = [];
    for (const id of this.changed) {
      const row = this.rows.get(id);
      if (row) out.push(row);
    }
    return out;
  }

  // The same choice as the store's: a live row before a deleted one, then the latest.
  byGoogleId(googleId: string): Promise<CalendarEvent | null> {
    let best: CalendarEvent | null = null;
    for (const id of this.byGoogle.get(googleId) ?? []) {
      const r = this.rows.get(id)!;
      if (
        !best ||
        (!r.deleted_at && best.deleted_at) ||
        (!r.deleted_at === !best.deleted_at && r.updated_at > best.updated_at)
      ) {
        best = r;
      }
    }
    return Promise.resolve(best);
  }

  event(id: string): Promise<CalendarEvent | null> {
    return Promise.resolve(this.rows.get(id) ?? null);
  }

  liveOverrides(parentId: string): Promise<CalendarEvent[]> {
    const out: CalendarEvent[] = [];
    for (const id of this.children.get(parentId) ?? []) {
      const r = this.rows.get(id)!;
      if (!r.deleted_at) out.push(r);
    }
    out.sort((a, b) => (a.original_start ?? '').localeCompare(b.original_start ?? ''));
    return Promise.resolve(out);
  }

  writeRemote(id: string, fields: RemoteFields, link: RemoteLink, now: string): Promise<void> {
    const row = this.rows.get(id);
    if (row) {
      indexDrop(this.byGoogle, row.google_id, id);
      Object.assign(row, fields, {
        calendar_id: link.calendarId,
        google_id: link.googleId,
        etag: link.etag,
        deleted_at: null,
        gsync_dirty: false,
        gsync_error: null,
        updated_at: now,
      });
      indexAdd(this.byGoogle, row.google_id, id);
      this.changed.add(id);
    }
    this.statements.push(writeRemoteStatement(id, fields, link, now));
    this.exdatesAt.delete(id);
    this.exdatesLater.delete(id);
    return Promise.resolve();
  }

  createRemote(row: RemoteEventRow, now: string): Promise<void> {
    const kept = this.rows.get(row.id);
    const f = row.fields;
    // Every field named: an object spread followed by this many more keys is built very slowly
    // by the engine, and a page makes hundreds of these.
    this.put({
      title: f.title,
      note: f.note,
      location: f.location,
      start_utc: f.start_utc,
      end_utc: f.end_utc,
      tz: f.tz,
      start_date: f.start_date,
      end_date: f.end_date,
      rrule: f.rrule,
      exdates: f.exdates,
      reminders: f.reminders,
      id: row.id,
      calendar_id: row.calendarId,
      recurring_parent_id: row.parentId ?? null,
      original_start: row.originalStart ?? null,
      goal_id: row.goalId ?? null,
      goal_weight: (row.goalWeight ?? 0) as CalendarEvent['goal_weight'],
      google_id: row.googleId,
      etag: row.etag,
      gsync_dirty: false,
      gsync_error: null,
      created_at: kept?.created_at ?? now,
      updated_at: now,
      deleted_at: null,
    });
    this.changed.add(row.id);
    const statement = createRemoteStatement(row, now);
    this.statements.push(statement);
    this.exdatesLater.delete(row.id);
    this.exdatesAt.set(row.id, {
      params: statement.params as SqlParam[],
      index: CREATE_EXDATES_PARAM,
    });
    return Promise.resolve();
  }

  silentDelete(ids: readonly string[], now: string): Promise<void> {
    if (ids.length === 0) return Promise.resolve();
    for (const id of ids) {
      const row = this.rows.get(id);
      if (row) {
        Object.assign(row, {
          deleted_at: row.deleted_at ?? now,
          updated_at: now,
          gsync_dirty: false,
        });
        this.changed.add(id);
      }
    }
    this.statements.push(silentDeleteStatement(ids, now));
    return Promise.resolve();
  }

  setExdates(id: string, exdates: readonly string[]): Promise<void> {
    const row = this.rows.get(id);
    if (row) {
      row.exdates = [...exdates];
      this.changed.add(id);
    }
    const at = this.exdatesAt.get(id);
    if (at) at.params[at.index] = JSON.stringify(exdates);
    else this.exdatesLater.set(id, [...exdates]);
    return Promise.resolve();
  }
}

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
    link: RemoteLink,
    now: string,
  ): Promise<void> {
    await this.run(writeRemoteStatement(id, fields, link, now));
  }

  /** A new row for a pulled item, not dirty. */
  async createRemote(row: RemoteEventRow, now: string): Promise<void> {
    await this.run(createRemoteStatement(row, now));
  }

  /** Soft-deletes without marking dirty; an earlier deletion time is kept. */
  async silentDelete(ids: readonly string[], now: string): Promise<void> {
    if (ids.length > 0) await this.run(silentDeleteStatement(ids, now));
  }

  /** Replaces a series' exception list as Google told it (not a local change: not dirty). */
  async setExdates(id: string, exdates: readonly string[]): Promise<void> {
    await this.run(setExdatesStatement(id, exdates));
  }

  private async run(statement: Statement): Promise<void> {
    await this.db.execute(statement.sql, statement.params ?? []);
  }

  /**
   * The rows a page of pulled items touches (by their Google ids and their series' ids) and the
   * live overrides of those rows, for applying the page in memory and writing it in one batch.
   * `carried` are rows a previous page changed but has not written yet; they replace what the
   * store still holds. Every query is sent before this returns, so a write sent afterwards
   * runs after them.
   */
  async pageView(
    googleIds: readonly string[],
    carried: readonly CalendarEvent[] = [],
  ): Promise<GcalPageView> {
    const ids = [...new Set(googleIds)];
    const wanted = new Set(ids);
    // Series made by the previous page are not in the store yet, their older overrides may be.
    const carriedParents = carried
      .filter((r) => r.google_id !== null && wanted.has(r.google_id))
      .map((r) => r.id);
    const queries: Promise<SqlRow[]>[] = [];
    for (let i = 0; i < ids.length; i += IN_CHUNK) {
      const chunk = ids.slice(i, i + IN_CHUNK);
      const list = placeholders(chunk.length);
      queries.push(
        this.db.query<SqlRow>(`SELECT * FROM calendar_events WHERE google_id IN (${list})`, chunk),
        this.db.query<SqlRow>(
          'SELECT * FROM calendar_events WHERE deleted_at IS NULL AND recurring_parent_id IN ' +
            `(SELECT id FROM calendar_events WHERE google_id IN (${list}))`,
          chunk,
        ),
      );
    }
    for (let i = 0; i < carriedParents.length; i += IN_CHUNK) {
      const chunk = carriedParents.slice(i, i + IN_CHUNK);
      queries.push(
        this.db.query<SqlRow>(
          'SELECT * FROM calendar_events WHERE deleted_at IS NULL AND ' +
            `recurring_parent_id IN (${placeholders(chunk.length)})`,
          chunk,
        ),
      );
    }
    // Awaited one after another below: one failing early must not count as unhandled.
    for (const q of queries) q.catch(() => undefined);
    const rows: CalendarEvent[] = [];
    for (const q of queries) for (const r of await q) rows.push(eventFromRow(r));
    return new GcalPageView(rows, carried);
  }

  /** Writes what a page view collected, in one batch. */
  async flush(view: GcalPageView): Promise<void> {
    const statements = view.take();
    if (statements.length > 0) await this.db.batch(statements);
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
