import { localDayBounds, occursOnDay, type Occurrence } from '@core/calendar';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { CalendarRepository, type EventInput } from './calendar-repository';
import { DatabaseClient } from './database-client';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const ms = (iso: string) => Date.parse(iso);
const APRIL = ['2025-03-25T00:00:00.000Z', '2025-04-30T00:00:00.000Z'] as const;

describe.skipIf(!storeReady)('CalendarRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let repo: CalendarRepository;
  let t: number;
  let calendarId: string;

  beforeAll(async () => {
    vault = await openTestVault('calendar-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM event_done' },
      { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
      { sql: 'DELETE FROM calendar_events' },
      { sql: 'DELETE FROM calendars' },
    ]);
    t = ms('2025-04-01T12:00:00.000Z');
    repo = new CalendarRepository(db, { clock: { now: () => t } });
    calendarId = (await repo.ensureDefaultCalendar()).id;
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);
  const row = async (id: string) =>
    (await raw('SELECT * FROM calendar_events WHERE id = ?', [id]))[0];
  const clean = () => db.execute('UPDATE calendar_events SET gsync_dirty = 0');
  const dirtyIds = async () =>
    (await raw('SELECT id FROM calendar_events WHERE gsync_dirty = 1 ORDER BY id')).map(
      (r) => r.id,
    );
  const shown = async (from: string = APRIL[0], to: string = APRIL[1]) =>
    (await repo.occurrences(from, to)).map((o) => `${o.event.title}@${o.key}`);
  const occurrence = async (key: string, title?: string): Promise<Occurrence> => {
    const found = (await repo.occurrences(...APRIL)).find(
      (o) => o.key === key && (!title || o.event.title === title),
    );
    if (!found) throw new Error(`no occurrence at ${key}`);
    return found;
  };
  const series = (fields: Partial<EventInput> = {}) =>
    repo.createEvent({
      calendar_id: calendarId,
      title: 'S',
      start_utc: '2025-04-01T07:00:00.000Z',
      end_utc: '2025-04-01T08:00:00.000Z',
      tz: 'Europe/Warsaw',
      rrule: 'FREQ=DAILY;COUNT=5',
      reminders: [10],
      ...fields,
    });
  const day = (n: number) => `2025-04-0${n}T07:00:00.000Z`;

  describe('calendars', () => {
    it('makes "Личный" once, with its fixed id, and brings it back when deleted', async () => {
      const cal = await repo.ensureDefaultCalendar();
      expect(cal).toMatchObject({
        id: 'def-cal-personal',
        name: 'Личный',
        color: '#4338ca',
        source: 'local',
        visible: true,
        sync_enabled: false,
        google_primary: false,
      });
      expect((await repo.listCalendars()).map((c) => c.id)).toEqual(['def-cal-personal']);
      await repo.calendars.softDelete('def-cal-personal');
      expect((await repo.ensureDefaultCalendar()).deleted_at).toBeNull();
    });

    it('returns the first calendar when there is one, and lists visible ones apart', async () => {
      await db.execute('DELETE FROM calendars');
      const g = await repo.calendars.create(
        { name: 'Работа', source: 'google', visible: false },
        'gc:w',
      );
      t += 1000;
      await repo.calendars.create({ name: 'Дом' }, 'local-2');
      expect((await repo.ensureDefaultCalendar()).id).toBe(g.id);
      expect(await repo.visibleCalendarIds()).toEqual(['local-2']);
    });
  });

  describe('events and occurrences', () => {
    it('creates an event marked dirty, lists read back as lists, bad JSON as empty', async () => {
      const e = await repo.createEvent({
        calendar_id: calendarId,
        title: 'Врач',
        start_utc: '2025-04-02T09:00:00.000Z',
        reminders: [60, 10],
        goal_weight: 1,
      });
      expect(e).toMatchObject({
        exdates: [],
        reminders: [60, 10],
        goal_weight: 1,
        gsync_dirty: true,
        recurring_parent_id: null,
        google_id: null,
      });
      await db.execute(
        "UPDATE calendar_events SET exdates = 'oops', reminders = '{}' WHERE id = ?",
        [e.id],
      );
      expect(await repo.getEvent(e.id)).toMatchObject({ exdates: [], reminders: [] });
    });

    it('reads candidates by window and calendar, and only visible ones when asked', async () => {
      await repo.calendars.create({ name: 'Скрытый', visible: false }, 'hidden');
      const at = (title: string, fields: Partial<EventInput>) =>
        repo.createEvent({ calendar_id: calendarId, title, ...fields });
      await at('до окна', {
        start_utc: '2025-04-09T22:00:00.000Z',
        end_utc: '2025-04-09T23:00:00.000Z',
      });
      await at('без конца', { start_utc: '2025-04-09T23:30:00.000Z' });
      await at('внутри', {
        start_utc: '2025-04-10T10:00:00.000Z',
        end_utc: '2025-04-10T11:00:00.000Z',
      });
      await at('весь день', { start_date: '2025-04-10' });
      await at('после окна', { start_utc: '2025-04-11T00:00:00.000Z' });
      await at('серия', { start_utc: '2025-04-01T10:30:00.000Z', rrule: 'FREQ=WEEKLY' });
      await repo.createEvent({
        calendar_id: 'hidden',
        title: 'скрытое',
        start_utc: '2025-04-10T12:00:00.000Z',
      });
      const window = ['2025-04-10T00:00:00.000Z', '2025-04-11T00:00:00.000Z'] as const;
      expect(await shown(...window)).toEqual([
        'без конца@2025-04-09T23:30:00.000Z',
        'весь день@2025-04-10',
        'внутри@2025-04-10T10:00:00.000Z',
        'скрытое@2025-04-10T12:00:00.000Z',
      ]);
      expect(
        (await repo.occurrencesIn(...window, 'visible')).map((o) => o.event.title),
      ).not.toContain('скрытое');
      expect(await repo.occurrences(...window, [])).toEqual([]);
      expect(await shown('2025-04-08T00:00:00.000Z', '2025-04-09T00:00:00.000Z')).toEqual([
        'серия@2025-04-08T10:30:00.000Z',
      ]);
    });

    it.each([
      ['UTC+3', 'Europe/Moscow'],
      ['UTC−5', 'America/Bogota'],
    ])('an all-day event on the 10th is read for the local 10th in %s', async (_o, zone) => {
      await repo.createEvent({ calendar_id: calendarId, title: 'День', start_date: '2025-06-10' });
      const [from, to] = localDayBounds('2025-06-10', zone);
      const on = (await repo.occurrences(from, to)).filter((o) =>
        occursOnDay(o, from, to, '2025-06-10'),
      );
      expect(on.map((o) => o.key)).toEqual(['2025-06-10']);
    });

    it('ticks occurrences done per key; a moved occurrence loses its mark', async () => {
      const s = await series();
      await repo.setDone(await occurrence(day(2)), true);
      await repo.setDone(await occurrence(day(2)), true);
      const done = await repo.doneSet(...APRIL);
      expect([...done]).toEqual([`${s.id}|${day(2)}`]);
      expect(repo.isDone(done, await occurrence(day(3)))).toBe(false);
      await repo.updateOccurrence(
        await occurrence(day(2)),
        { start_utc: '2025-04-02T09:00:00.000Z' },
        'this',
      );
      const after = await repo.doneSet(...APRIL);
      const moved = (await repo.occurrences(...APRIL)).find(
        (o) => o.key === '2025-04-02T09:00:00.000Z',
      )!;
      expect(repo.isDone(after, moved)).toBe(false);
      await repo.setDone(await occurrence(day(1)), true);
      await repo.setDone(await occurrence(day(1)), false);
      expect(await raw('SELECT occurrence_start FROM event_done')).toEqual([
        { occurrence_start: day(2) },
      ]);
    });

    it('adds an exdate once and marks the event dirty', async () => {
      const s = await series();
      await clean();
      await repo.addExdate(s.id, day(2));
      await repo.addExdate(s.id, day(2));
      expect((await repo.getEvent(s.id)).exdates).toEqual([day(2)]);
      expect(await dirtyIds()).toEqual([s.id]);
    });

    it('updating an event that is gone fails with the not-found text', async () => {
      const s = await series();
      const o = await occurrence(day(1));
      await repo.deleteSeries(s);
      await expect(repo.updateOccurrence(o, { title: 'X' }, 'all')).rejects.toThrow(
        'Запись не найдена',
      );
      await expect(repo.deleteOccurrence(o, 'all')).resolves.toBeUndefined();
    });
  });

  describe('series edits', () => {
    it('save, this: an exception replaces the occurrence; both rows dirty', async () => {
      const s = await series({ location: 'Офис' });
      await clean();
      await repo.updateOccurrence(
        await occurrence(day(3)),
        { title: 'X', location: undefined },
        'this',
      );
      expect(await shown()).toEqual([
        `S@${day(1)}`,
        `S@${day(2)}`,
        `X@${day(3)}`,
        `S@${day(4)}`,
        `S@${day(5)}`,
      ]);
      const [exception] = await raw('SELECT * FROM calendar_events WHERE recurring_parent_id = ?', [
        s.id,
      ]);
      expect(exception).toMatchObject({
        original_start: day(3),
        rrule: null,
        exdates: '[]',
        location: 'Офис',
      });
      expect(JSON.parse(String((await row(s.id))?.exdates))).toEqual([day(3)]);
      expect(await dirtyIds()).toHaveLength(2);
    });

    it('save, following: COUNT split, the new series moved with its exdates', async () => {
      const s = await series();
      await repo.addExdate(s.id, day(2));
      await repo.addExdate(s.id, day(4));
      await clean();
      await repo.updateOccurrence(
        await occurrence(day(3)),
        { start_utc: '2025-04-03T08:00:00.000Z', end_utc: '2025-04-03T09:00:00.000Z' },
        'following',
      );
      expect(await shown()).toEqual([
        `S@${day(1)}`,
        'S@2025-04-03T08:00:00.000Z',
        'S@2025-04-05T08:00:00.000Z',
      ]);
      expect((await row(s.id))?.rrule).toBe('FREQ=DAILY;COUNT=2');
      const [next] = await raw(
        'SELECT * FROM calendar_events WHERE id <> ? AND deleted_at IS NULL',
        [s.id],
      );
      expect(next).toMatchObject({
        rrule: 'FREQ=DAILY;COUNT=3',
        recurring_parent_id: null,
        gsync_dirty: 1,
      });
      expect(await dirtyIds()).toHaveLength(2);
    });

    it('save, all: the series moves by the offset and keeps its location', async () => {
      const s = await series({ location: 'Офис' });
      await repo.updateOccurrence(
        await occurrence(day(3)),
        { start_utc: '2025-04-03T07:30:00.000Z', end_utc: '2025-04-03T09:00:00.000Z', title: 'A' },
        'all',
      );
      expect(await repo.getEvent(s.id)).toMatchObject({
        title: 'A',
        start_utc: '2025-04-01T07:30:00.000Z',
        end_utc: '2025-04-01T09:00:00.000Z',
        location: 'Офис',
        gsync_dirty: true,
      });
    });

    it.each([
      ['this', [1, 2, 4, 5]],
      ['following', [1, 2]],
      ['all', []],
    ] as const)('delete, %s', async (mode, days) => {
      const s = await series();
      await repo.updateOccurrence(await occurrence(day(4)), { title: 'E' }, 'this');
      await clean();
      await repo.deleteOccurrence(await occurrence(day(3)), mode);
      const expected = days.map((d) => (d === 4 ? `E@${day(4)}` : `S@${day(d)}`));
      expect(await shown()).toEqual(expected);
      expect(await dirtyIds()).toContain(s.id);
    });

    it('delete, following at the first occurrence removes the series', async () => {
      const s = await series();
      await repo.deleteOccurrence(await occurrence(day(1)), 'following');
      expect((await row(s.id))?.deleted_at).toBe('2025-04-01T12:00:00.000Z');
      expect(await shown()).toEqual([]);
    });

    it('deleting an exception in mode all keeps the replaced occurrence hidden', async () => {
      const s = await series();
      await repo.updateOccurrence(await occurrence(day(3)), { title: 'E' }, 'this');
      // The series lost its exdate meanwhile (another device); deleting must hide it again.
      await db.execute("UPDATE calendar_events SET exdates = '[]' WHERE id = ?", [s.id]);
      await repo.deleteOccurrence(await occurrence(day(3), 'E'), 'all');
      expect(await shown()).toEqual([`S@${day(1)}`, `S@${day(2)}`, `S@${day(4)}`, `S@${day(5)}`]);
      expect(JSON.parse(String((await row(s.id))?.exdates))).toEqual([day(3)]);
    });

    it('moves a Google event to another calendar by delete and copy', async () => {
      await repo.calendars.create({ name: 'Работа', source: 'google', sync_enabled: true }, 'gc:w');
      const s = await series();
      await db.execute("UPDATE calendar_events SET google_id = 'abc', etag = 'e1' WHERE id = ?", [
        s.id,
      ]);
      await repo.addExdate(s.id, day(2));
      await clean();
      expect(await repo.moveCalendar(s, { calendar_id: calendarId })).toBe(false);
      await repo.updateOccurrence(await occurrence(day(3)), { calendar_id: 'gc:w' }, 'all');
      expect((await row(s.id))?.deleted_at).not.toBeNull();
      const [copy] = await raw('SELECT * FROM calendar_events WHERE deleted_at IS NULL');
      expect(copy).toMatchObject({
        calendar_id: 'gc:w',
        google_id: null,
        etag: null,
        recurring_parent_id: null,
        start_utc: day(1),
        exdates: JSON.stringify([day(2)]),
        gsync_dirty: 1,
      });
      expect(await dirtyIds()).toHaveLength(2);
    });
  });

  describe('time for goals', () => {
    it('counts the day over visible calendars and goal minutes with ancestors over all', async () => {
      await repo.calendars.create({ name: 'Скрытый', visible: false }, 'hidden');
      const goals = [
        { id: 'g-month', parent_id: 'g-year' },
        { id: 'g-year', parent_id: null },
      ];
      await db.batch(
        goals.map((g) => ({
          sql: "INSERT INTO goals (id, parent_id, level, title, area, created_at, updated_at) VALUES (?, NULL, 'month', 'g', 'health', ?, ?)",
          params: [g.id, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z'],
        })),
      );
      const linked = { goal_id: 'g-month', goal_weight: 2 as const };
      await repo.createEvent({
        calendar_id: calendarId,
        title: 'a',
        start_utc: '2025-04-02T08:00:00.000Z',
        end_utc: '2025-04-02T09:00:00.000Z',
        ...linked,
      });
      await repo.createEvent({
        calendar_id: 'hidden',
        title: 'b',
        start_utc: '2025-04-02T08:30:00.000Z',
        end_utc: '2025-04-02T10:00:00.000Z',
        ...linked,
      });
      expect(await repo.dayFigures('2025-04-02', 'Europe/Warsaw')).toMatchObject({
        planned_min: 60,
        direct_min: 60,
      });
      const { week, month } = await repo.goalMinutes('2025-04-02', 'Europe/Warsaw', goals);
      expect(Object.fromEntries(week)).toEqual({ 'g-month': 120, 'g-year': 120 });
      expect(Object.fromEntries(month)).toEqual({ 'g-month': 120, 'g-year': 120 });
    });
  });
});
