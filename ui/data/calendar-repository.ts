// Calendars, events, their occurrences and done marks, and the edits of repeating series.
// Every change of an event sets `gsync_dirty` so the Google Calendar sync sends it.

import {
  DEFAULT_CALENDAR,
  DEFAULT_CALENDAR_ID,
  dayStats,
  doneKey,
  expandEvents,
  goalPanelPeriods,
  localDayBounds,
  minutesPerGoal,
  planDeleteOccurrence,
  planMoveCalendar,
  planUpdateOccurrence,
  withExdate,
  type Calendar,
  type CalendarEvent,
  type DayStats,
  type EventFields,
  type EventPatch,
  type EventWrite,
  type GoalParent,
  type Occurrence,
  type SeriesMode,
} from '@core/calendar';
import type { DatabaseClient, Statement } from './database-client';
import { DataError, dataErrorText } from './errors';
import { newId as defaultNewId } from './runtime';
import {
  CALENDAR_COLUMNS,
  calendarFromRow,
  emptyEvent,
  EVENT_COLUMNS,
  eventFromRow,
} from './calendar-rows';
import { placeholders, toSqlParam, type SqlParam, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

/** What a new event needs; the rest is empty. */
export type EventInput = Pick<EventFields, 'calendar_id' | 'title'> &
  Partial<
    Omit<EventFields, 'exdates' | 'recurring_parent_id' | 'original_start' | 'google_id' | 'etag'>
  >;

export interface CalendarViewData {
  calendars: Calendar[];
  occurrences: Occurrence[];
  done: Set<string>;
}

/** Which calendars a reader covers: the visible ones (calendar page, Today) or all. */
export type CalendarScope = 'visible' | 'all';

export class CalendarRepository {
  readonly calendars: TableRepository<Calendar>;
  readonly events: TableRepository<CalendarEvent, Partial<EventFields>>;
  private readonly makeId: () => string;

  constructor(
    private readonly db: DatabaseClient,
    private readonly deps: TableRepositoryDeps = {},
  ) {
    this.calendars = new TableRepository<Calendar>(
      db,
      { table: 'calendars', columns: CALENDAR_COLUMNS, fromRow: calendarFromRow },
      deps,
    );
    this.events = new TableRepository<CalendarEvent, Partial<EventFields>>(
      db,
      { table: 'calendar_events', columns: EVENT_COLUMNS, fromRow: eventFromRow },
      deps,
    );
    this.makeId = deps.newId ?? defaultNewId;
  }

  private now(): string {
    return new Date(this.deps.clock?.now() ?? Date.now()).toISOString();
  }

  /**
   * The first calendar; with none, the built-in "Личный" is made (with its fixed id, so every
   * device has the same one; a deleted one comes back).
   */
  async ensureDefaultCalendar(): Promise<Calendar> {
    const [first] = await this.calendars.list({ limit: 1 });
    if (first) return first;
    const now = this.now();
    const d = DEFAULT_CALENDAR;
    await this.db.execute(
      'INSERT INTO calendars (id, name, color, source, visible, sync_enabled, created_at, updated_at) ' +
        'VALUES (?, ?, ?, ?, ?, ?, ?, ?) ' +
        'ON CONFLICT(id) DO UPDATE SET deleted_at = NULL, updated_at = excluded.updated_at',
      [DEFAULT_CALENDAR_ID, d.name, d.color, d.source, 1, 0, now, now],
    );
    const made = await this.calendars.get(DEFAULT_CALENDAR_ID);
    if (!made) throw new DataError(dataErrorText.notCreated);
    return made;
  }

  /** The calendars of the views, in creation order, after `ensureDefaultCalendar`. */
  async listCalendars(): Promise<Calendar[]> {
    // One read when there are calendars, as there nearly always are.
    const calendars = await this.calendars.list();
    if (calendars.length > 0) return calendars;
    await this.ensureDefaultCalendar();
    return this.calendars.list();
  }

  /** A new local calendar, shown and able to receive events. */
  async createCalendar(input: { name: string; color: string | null }): Promise<Calendar> {
    return this.calendars.create({
      name: input.name,
      color: input.color,
      source: 'local',
      visible: true,
      sync_enabled: false,
    });
  }

  /** Renames, recolours, shows or hides a calendar. */
  async updateCalendar(
    id: string,
    patch: Partial<Pick<Calendar, 'name' | 'color' | 'visible'>>,
  ): Promise<Calendar> {
    return this.calendars.update(id, patch);
  }

  /**
   * What a calendar view shows over [from, to): the calendars (the default one made first), the
   * occurrences of the visible ones and the done marks.
   */
  async viewData(from: number, to: number): Promise<CalendarViewData> {
    const calendars = await this.listCalendars();
    const visible = calendars.filter((c) => c.visible).map((c) => c.id);
    const [occurrences, done] = await Promise.all([
      this.occurrences(from, to, visible),
      this.doneSet(from, to),
    ]);
    return { calendars, occurrences, done };
  }

  async visibleCalendarIds(): Promise<string[]> {
    return (await this.listCalendars()).filter((c) => c.visible).map((c) => c.id);
  }

  /** Marks events as changed for the Google Calendar sync. */
  async dirty(ids: readonly string[]): Promise<void> {
    if (ids.length === 0) return;
    await this.db.batch(
      ids.map((id) => ({
        sql: 'UPDATE calendar_events SET gsync_dirty = 1 WHERE id = ?',
        params: [id],
      })),
    );
  }

  /** A new event: no exdates, parent, original start, Google id or etag; marked dirty. */
  async createEvent(input: EventInput): Promise<CalendarEvent> {
    const id = this.makeId();
    await this.db.batch([
      this.insert(id, {
        ...emptyEvent(),
        ...input,
        exdates: [],
        recurring_parent_id: null,
        original_start: null,
        google_id: null,
        etag: null,
      }),
    ]);
    return this.getEvent(id);
  }

  /** The event as stored; fails with "Запись не найдена" when it is gone. */
  async getEvent(id: string): Promise<CalendarEvent> {
    const event = await this.events.get(id);
    if (!event) throw new DataError(dataErrorText.notFound);
    return event;
  }

  /** Occurrences overlapping [from, to) of the given calendars (all without a list), by start. */
  async occurrences(
    from: number | string,
    to: number | string,
    calendarIds?: readonly string[],
    /** Only events linked to a goal (the mood links need no others, and expanding is costly). */
    goalLinked = false,
  ): Promise<Occurrence[]> {
    const f = new Date(from).getTime();
    const t = new Date(to).getTime();
    if (calendarIds && calendarIds.length === 0) return [];
    const fromIso = new Date(f).toISOString();
    const toIso = new Date(t).toISOString();
    const params: SqlParam[] = [
      toIso,
      new Date(f - 3_600_000).toISOString(),
      fromIso,
      toIso.slice(0, 10),
      fromIso.slice(0, 10),
    ];
    // A timed event without an end lasts an hour.
    let sql =
      "SELECT * FROM calendar_events WHERE deleted_at IS NULL AND ((rrule IS NOT NULL AND rrule <> '') " +
      'OR (start_date IS NULL AND start_utc < ? AND CASE WHEN end_utc IS NULL THEN start_utc > ? ELSE end_utc >= ? END) ' +
      'OR (start_date IS NOT NULL AND start_date <= ? AND COALESCE(end_date, start_date) >= ?))';
    if (calendarIds) {
      sql += ` AND calendar_id IN (${placeholders(calendarIds.length)})`;
      params.push(...calendarIds);
    }
    if (goalLinked) sql += ' AND goal_id IS NOT NULL';
    sql += ' ORDER BY created_at ASC, id ASC';
    const rows = await this.db.query<SqlRow>(sql, params);
    return expandEvents(rows.map(eventFromRow), f, t);
  }

  /** Occurrences of the visible calendars or of all of them. */
  async occurrencesIn(
    from: number | string,
    to: number | string,
    scope: CalendarScope,
  ): Promise<Occurrence[]> {
    return this.occurrences(
      from,
      to,
      scope === 'visible' ? await this.visibleCalendarIds() : undefined,
    );
  }

  /** Done marks with keys from the date of `from` up to `to`, as `doneKey` entries. */
  async doneSet(from: number | string, to: number | string): Promise<Set<string>> {
    const rows = await this.db.query<{ event_id: string; occurrence_start: string }>(
      'SELECT event_id, occurrence_start FROM event_done WHERE occurrence_start >= ? AND occurrence_start < ?',
      [new Date(from).toISOString().slice(0, 10), new Date(to).toISOString()],
    );
    return new Set(rows.map((r) => doneKey(r.event_id, r.occurrence_start)));
  }

  isDone(set: ReadonlySet<string>, occurrence: Occurrence): boolean {
    return set.has(doneKey(occurrence.event.id, occurrence.key));
  }

  async setDone(occurrence: Occurrence, done: boolean): Promise<void> {
    if (done) {
      await this.db.execute(
        'INSERT INTO event_done (event_id, occurrence_start, done_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING',
        [occurrence.event.id, occurrence.key, this.now()],
      );
    } else {
      await this.db.execute('DELETE FROM event_done WHERE event_id = ? AND occurrence_start = ?', [
        occurrence.event.id,
        occurrence.key,
      ]);
    }
  }

  /** Leaves the occurrence `key` out of the series (once), marked dirty. */
  async addExdate(eventId: string, key: string): Promise<void> {
    const event = await this.getEvent(eventId);
    await this.run([
      { op: 'update', id: event.id, patch: { exdates: withExdate(event.exdates, key) } },
    ]);
  }

  /**
   * Moves an event Google knows to another calendar by deleting the series and creating a copy
   * there. False (nothing written) when the patch keeps the calendar or the event has no
   * Google id.
   */
  async moveCalendar(event: CalendarEvent, patch: EventPatch): Promise<boolean> {
    const fresh = await this.getEvent(event.id);
    const writes = planMoveCalendar(fresh, patch, this.makeId);
    if (!writes) return false;
    await this.run(writes);
    return true;
  }

  /** Soft-deletes the event and its exceptions, all marked dirty. */
  async deleteSeries(event: Pick<CalendarEvent, 'id'>): Promise<void> {
    await this.run([{ op: 'deleteSeries', id: event.id }]);
  }

  /** Saves an edit of an occurrence in the given mode; the event is read afresh first. */
  async updateOccurrence(
    occurrence: Occurrence,
    patch: EventPatch,
    mode: SeriesMode,
  ): Promise<void> {
    const event = await this.getEvent(occurrence.event.id);
    await this.run(planUpdateOccurrence(event, occurrence, patch, mode, this.makeId));
  }

  /** Deletes an occurrence in the given mode; an event already gone is left as it is. */
  async deleteOccurrence(occurrence: Occurrence, mode: SeriesMode): Promise<void> {
    const event = await this.events.get(occurrence.event.id);
    if (!event) return;
    const parent = event.recurring_parent_id
      ? await this.events.get(event.recurring_parent_id)
      : null;
    await this.run(planDeleteOccurrence(event, occurrence, mode, parent));
  }

  /** The day's time figures over the visible calendars, with the done marks. */
  async dayFigures(date: string, zone: string): Promise<DayStats> {
    const [from, to] = localDayBounds(date, zone);
    const [occurrences, done] = await Promise.all([
      this.occurrencesIn(from, to, 'visible'),
      this.doneSet(from, to),
    ]);
    return dayStats(occurrences, date, zone, done);
  }

  /**
   * "Время к цели" of the goal panel: minutes per goal (with ancestors) for the current week and
   * month, over all calendars. `goals` should include deleted ones for the parent chain.
   */
  async goalMinutes(
    today: string,
    zone: string,
    goals: readonly GoalParent[],
  ): Promise<{ week: Map<string, number>; month: Map<string, number> }> {
    const { week, month } = goalPanelPeriods(today, zone);
    const from = Math.min(week[0], month[0]);
    const to = Math.max(week[1], month[1]);
    const occurrences = await this.occurrences(from, to);
    return {
      week: minutesPerGoal(occurrences, ...week, goals),
      month: minutesPerGoal(occurrences, ...month, goals),
    };
  }

  /** Runs planned writes in one transaction; each marks its rows dirty. */
  private async run(writes: readonly EventWrite[]): Promise<void> {
    const now = this.now();
    const deleted = 'deleted_at = ?, updated_at = ?, gsync_dirty = 1';
    const statements: Statement[] = writes.map((w) => {
      switch (w.op) {
        case 'create':
          return this.insert(w.id, w.fields);
        case 'update': {
          const names = EVENT_COLUMNS.filter((c) => w.patch[c] !== undefined);
          const sets = [...names.map((n) => `${n} = ?`), 'gsync_dirty = 1', 'updated_at = ?'];
          return {
            sql: `UPDATE calendar_events SET ${sets.join(', ')} WHERE id = ? AND deleted_at IS NULL`,
            params: [...names.map((n) => toSqlParam(w.patch[n])), now, w.id],
          };
        }
        case 'delete':
          return {
            sql: `UPDATE calendar_events SET ${deleted} WHERE id = ? AND deleted_at IS NULL`,
            params: [now, now, w.id],
          };
        case 'deleteSeries':
          return {
            sql: `UPDATE calendar_events SET ${deleted} WHERE (id = ? OR recurring_parent_id = ?) AND deleted_at IS NULL`,
            params: [now, now, w.id, w.id],
          };
        case 'deleteExceptionsFrom':
          return {
            sql: `UPDATE calendar_events SET ${deleted} WHERE recurring_parent_id = ? AND original_start >= ? AND deleted_at IS NULL`,
            params: [now, now, w.id, w.key],
          };
      }
    });
    if (statements.length > 0) await this.db.batch(statements);
  }

  private insert(id: string, fields: EventFields): Statement {
    const now = this.now();
    const columns = ['id', ...EVENT_COLUMNS, 'gsync_dirty', 'created_at', 'updated_at'];
    return {
      sql: `INSERT INTO calendar_events (${columns.join(', ')}) VALUES (${placeholders(columns.length)})`,
      params: [id, ...EVENT_COLUMNS.map((c) => toSqlParam(fields[c])), 1, now, now],
    };
  }
}
