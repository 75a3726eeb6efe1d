import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BridgeError } from './bridge';
import { DatabaseClient, type Invoke } from './database-client';
import { DataError } from './errors';
import { fromSqlBool, fromSqlList, type SqlRow } from './sql';
import { TableRepository } from './table-repository';
import {
  bridgeCliStoreReady,
  openTestVault,
  startBridgeCli,
  type TestVault,
} from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const UUID_V7 = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// ---- An example domain repository: a few lines on top of TableRepository. ----

interface Calendar {
  id: string;
  name: string;
  color: string | null;
  source: string;
  visible: boolean;
  sync_enabled: boolean;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

type CalendarInput = Partial<Omit<Calendar, 'id' | 'created_at' | 'updated_at' | 'deleted_at'>>;

class CalendarsRepository extends TableRepository<Calendar, CalendarInput> {
  constructor(db: DatabaseClient) {
    super(db, {
      table: 'calendars',
      columns: ['name', 'color', 'source', 'google_id', 'visible', 'sync_enabled', 'sync_token'],
      fromRow: (r) => ({
        ...(r as unknown as Calendar),
        visible: fromSqlBool(r.visible),
        sync_enabled: fromSqlBool(r.sync_enabled),
      }),
    });
  }

  visible(): Promise<Calendar[]> {
    return this.list({ where: { visible: true } });
  }
}

interface CalendarEvent {
  id: string;
  calendar_id: string;
  title: string;
  start_date: string | null;
  reminders: number[];
  goal_id: string | null;
  deleted_at: string | null;
}

function eventsRepository(db: DatabaseClient, orderBy = 'start_date ASC') {
  return new TableRepository<CalendarEvent, Partial<CalendarEvent>>(db, {
    table: 'calendar_events',
    columns: ['calendar_id', 'title', 'start_date', 'reminders', 'exdates', 'goal_id'],
    orderBy,
    fromRow: (r) => ({
      ...(r as unknown as CalendarEvent),
      reminders: fromSqlList<number>(r.reminders),
    }),
  });
}

// ---- Checks made before anything reaches the host. ----

describe('TableRepository names and options', () => {
  const unreachable: Invoke = () => Promise.reject(new Error('must not reach the host'));
  const db = new DatabaseClient(unreachable);
  const make = (o: { table?: string; columns?: string[]; orderBy?: string }) =>
    new TableRepository(db, {
      table: o.table ?? 'tasks',
      columns: o.columns ?? ['title'],
      orderBy: o.orderBy,
    });

  it.each([
    ['table', { table: 'tasks; DROP TABLE x' }, 'Недопустимое имя в SQL: tasks; DROP TABLE x'],
    ['column', { columns: ['title', 'Title'] }, 'Недопустимое имя в SQL: Title'],
    ['order column', { orderBy: 'created_at; ASC' }, 'Недопустимое имя в SQL: created_at;'],
    ['order direction', { orderBy: 'created_at desc' }, 'Недопустимый порядок: desc'],
    ['extra order words', { orderBy: 'created_at ASC, id' }, 'Недопустимый порядок: ASC, id'],
    [
      'order words after direction',
      { orderBy: 'sort ASC NULLS' },
      'Недопустимый порядок: ASC NULLS',
    ],
  ])('rejects a bad %s when constructed', (_what, options, message) => {
    expect(() => make(options)).toThrow(new DataError(message));
  });

  it('takes "column" alone as ascending', () => {
    expect(() => make({ orderBy: '  sort  ' })).not.toThrow();
  });

  it.each([
    [
      'a name that is not SQL-safe',
      { 'title = title OR 1': 1 },
      'Недопустимое имя в SQL: title = title OR 1',
    ],
    ['a column outside columns', { note: 'x' }, 'Неизвестная колонка: note'],
    ['a system column', { deleted_at: null }, 'Неизвестная колонка: deleted_at'],
  ])('rejects a where key that is %s', async (_what, where, message) => {
    await expect(make({}).list({ where })).rejects.toThrow(new DataError(message));
  });
});

// ---- The real host and SQLCipher through bridge-cli. ----

describe.skipIf(!storeReady)(
  'TableRepository through bridge-cli (needs build/bridge-cli with the store)',
  () => {
    let vault: TestVault;
    let db: DatabaseClient;
    let calendars: CalendarsRepository;

    beforeAll(async () => {
      vault = await openTestVault('table-repository');
      db = new DatabaseClient();
      calendars = new CalendarsRepository(db);
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch([{ sql: 'DELETE FROM calendar_events' }, { sql: 'DELETE FROM calendars' }]);
    });

    const raw = async (sql: string, params: (string | number | null)[] = []) =>
      db.query<SqlRow>(sql, params);

    it('creates a row with a v7 id and one instant for both stamps, and reads it back', async () => {
      const cal = await calendars.create({ name: 'Работа', color: '#ff0000' });
      expect(cal.id).toMatch(UUID_V7);
      expect(cal.created_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      expect(cal.updated_at).toBe(cal.created_at);
      expect(cal).toMatchObject({
        name: 'Работа',
        source: 'local',
        visible: true,
        sync_enabled: false,
        deleted_at: null,
      });
    });

    it('stores booleans as 1/0 and lists as JSON text', async () => {
      const cal = await calendars.create({ name: 'a', visible: false, sync_enabled: true });
      const events = eventsRepository(db);
      const ev = await events.create({
        calendar_id: cal.id,
        title: 'x',
        start_date: '2024-05-01',
        reminders: [10, 1440],
      });
      expect(ev.reminders).toEqual([10, 1440]);
      const [c] = await raw(
        'SELECT visible, sync_enabled, typeof(visible) AS t FROM calendars WHERE id = ?',
        [cal.id],
      );
      expect(c).toEqual({ visible: 0, sync_enabled: 1, t: 'integer' });
      const [e] = await raw('SELECT reminders FROM calendar_events WHERE id = ?', [ev.id]);
      expect(e).toEqual({ reminders: '[10,1440]' });
    });

    it('keeps outside text as data, never as SQL', async () => {
      const name = `x'); DROP TABLE calendars; --`;
      const cal = await calendars.create({ name });
      expect((await calendars.get(cal.id))?.name).toBe(name);
      expect(await calendars.list({ where: { name } })).toHaveLength(1);
    });

    it('uses a preset id and fails with the database uniqueness error when it exists', async () => {
      const first = await calendars.create({ name: 'Личный' }, 'def-cal-personal');
      expect(first.id).toBe('def-cal-personal');
      const error = await calendars
        .create({ name: 'Другой' }, 'def-cal-personal')
        .catch((e: unknown) => e);
      expect(error).toBeInstanceOf(BridgeError);
      expect((error as Error).message).toMatch(/^ошибка SQLite: .*UNIQUE/);
      expect((await calendars.get('def-cal-personal'))?.name).toBe('Личный');
    });

    it('lists with IS NULL for null where values, booleans through toParam, limit and order', async () => {
      const cal = await calendars.create({ name: 'c' });
      await db.execute(
        "INSERT OR IGNORE INTO goals (id, title, level, area, created_at, updated_at) VALUES ('g1', 'Цель', 'month', 'health', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')",
      );
      const events = eventsRepository(db, 'start_date DESC');
      const dates = ['2024-05-03', '2024-05-01', '2024-05-02'];
      for (const [i, d] of dates.entries()) {
        await events.create({
          calendar_id: cal.id,
          title: `e${i}`,
          start_date: d,
          goal_id: i === 0 ? 'g1' : null,
        });
      }
      const noGoal = await events.list({ where: { goal_id: null } });
      expect(noGoal.map((e) => e.start_date)).toEqual(['2024-05-02', '2024-05-01']);
      expect((await events.list({ where: { goal_id: undefined } })).length).toBe(2);
      expect((await events.list({ where: { goal_id: 'g1' } })).map((e) => e.title)).toEqual(['e0']);
      expect((await events.list({ limit: 2.9 })).map((e) => e.start_date)).toEqual([
        '2024-05-03',
        '2024-05-02',
      ]);
      expect(await events.list({ limit: 0 })).toEqual([]);
      const hidden = await calendars.create({ name: 'h', visible: false });
      expect((await calendars.visible()).map((c) => c.id)).toEqual([cal.id]);
      expect((await calendars.list({ where: { visible: false } })).map((c) => c.id)).toEqual([
        hidden.id,
      ]);
    });

    it('keeps creation order for rows stamped in the same millisecond', async () => {
      const fixed = { now: () => Date.parse('2024-05-01T10:00:00.000Z') };
      const repo = new TableRepository<{ id: string; name: string }>(
        db,
        { table: 'calendars', columns: ['name'] },
        { clock: fixed },
      );
      const names = Array.from({ length: 12 }, (_, i) => `n${i}`);
      for (const name of names) await repo.create({ name });
      expect((await repo.list()).map((r) => r.name)).toEqual(names);
    });

    it('soft-deletes: hidden from get and list, one instant for both stamps, repeat is harmless', async () => {
      const cal = await calendars.create({ name: 'x' });
      await calendars.softDelete(cal.id);
      expect(await calendars.get(cal.id)).toBeNull();
      expect(await calendars.list()).toEqual([]);
      const deleted = await calendars.get(cal.id, true);
      expect(deleted?.deleted_at).toBeTruthy();
      expect(deleted?.updated_at).toBe(deleted?.deleted_at);
      expect(await calendars.list({ includeDeleted: true })).toHaveLength(1);
      await calendars.softDelete(cal.id);
      expect((await calendars.get(cal.id, true))?.deleted_at).toBe(deleted?.deleted_at);
      await expect(calendars.softDelete('no-such-id')).resolves.toBeUndefined();
    });

    it('hard-deletes on tables without soft delete', async () => {
      const hard = new TableRepository(db, {
        table: 'calendars',
        columns: ['name'],
        softDelete: false,
      });
      const cal = await hard.create({ name: 'x' });
      await hard.softDelete(cal.id);
      expect(await raw('SELECT id FROM calendars')).toEqual([]);
    });

    it('updates present columns and updated_at; undefined is left out, null clears', async () => {
      let t = Date.parse('2024-05-01T10:00:00.000Z');
      const repo = new CalendarsRepository(db);
      Object.assign(repo, { clock: { now: () => t } });
      const cal = await repo.create({ name: 'old', color: '#111111' });
      t += 60_000;
      const updated = await repo.update(cal.id, { name: 'new', color: undefined, visible: false });
      expect(updated).toMatchObject({
        name: 'new',
        color: '#111111',
        visible: false,
        created_at: cal.created_at,
      });
      expect(updated.updated_at).toBe('2024-05-01T10:01:00.000Z');
      expect((await repo.update(cal.id, { color: null })).color).toBeNull();
    });

    it.each([
      ['a soft-deleted row', true],
      ['a missing row', false],
    ])('fails to update %s with "Запись не найдена" and changes nothing', async (_what, exists) => {
      const cal = await calendars.create({ name: 'keep' });
      if (exists) await calendars.softDelete(cal.id);
      const id = exists ? cal.id : 'missing';
      const before = await raw('SELECT * FROM calendars');
      await expect(calendars.update(id, { name: 'changed' })).rejects.toThrow(
        new DataError('Запись не найдена'),
      );
      expect(await raw('SELECT * FROM calendars')).toEqual(before);
    });

    it('passes host rejections up unchanged', async () => {
      const closed = startBridgeCli();
      try {
        const unopened = new DatabaseClient(
          (cmd, args) => closed.transport.call(cmd, args) as never,
        );
        await expect(new CalendarsRepository(unopened).list()).rejects.toThrow(
          new BridgeError('база данных не открыта'),
        );
      } finally {
        await closed.close();
      }
      await expect(db.query('INSERT INTO calendars (id) VALUES (1)')).rejects.toThrow(
        new BridgeError('db_query принимает только запросы на чтение'),
      );
      await expect(db.execute('SELECT 1', [1])).rejects.toThrow(/^ошибка SQLite: /);
    });

    it('runs a batch as one transaction', async () => {
      const now = '2024-05-01T00:00:00.000Z';
      const insert = 'INSERT INTO calendars (id, name, created_at, updated_at) VALUES (?, ?, ?, ?)';
      await expect(
        db.batch([
          { sql: insert, params: ['a', 'A', now, now] },
          { sql: insert, params: ['b', 'B', now, now] },
          { sql: insert, params: ['a', 'again', now, now] },
        ]),
      ).rejects.toThrow(/^ошибка SQLite: /);
      expect(await raw('SELECT id FROM calendars')).toEqual([]);
    });
  },
);
