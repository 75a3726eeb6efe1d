// @vitest-environment node
// Device sync between real vaults (one bridge-cli per device) through the service stand-in.

import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { RunningServer } from '../../../dev-service/src/server';
import type { DatabaseClient } from '../../data/database-client';
import { bridgeCliStoreReady } from '../../data/testing/bridge-cli-transport';
import { HttpError } from '../api-client';
import { HttpSyncTransport } from './device-sync';
import { SyncCipher, newSyncKey, parseKeyRecord } from './sync-cipher';
import {
  BATCH_CHARS,
  PUSH_ROUND,
  SyncEngine,
  type ChangeRecord,
  type PullPage,
  type SyncTransport,
} from './sync-engine';
import {
  ACCOUNT,
  control,
  openDevice,
  sleep,
  snapshot,
  startService,
  type Device,
} from './sync-test-support';

const storeReady = await bridgeCliStoreReady();
const NOW = '2024-05-01T10:00:00.000Z';

async function addGoal(db: DatabaseClient, id: string, title: string, at = NOW) {
  await db.execute(
    `INSERT INTO goals (id, level, title, area, created_at, updated_at)
     VALUES (?, 'year', ?, 'personal', ?, ?)`,
    [id, title, at, at],
  );
}

async function goalTitle(db: DatabaseClient, id: string): Promise<string | null> {
  const rows = await db.query<{ title: string }>('SELECT title FROM goals WHERE id = ?', [id]);
  return rows[0]?.title ?? null;
}

async function entries(db: DatabaseClient, tbl: string) {
  return db.query<{ pk: string; ts: string; dirty: number }>(
    'SELECT pk, ts, dirty FROM sync_rows WHERE tbl = ? ORDER BY pk',
    [tbl],
  );
}

/** A transport that records what goes out and can run code in the middle of a push. */
class RecordingTransport implements SyncTransport {
  pushes: string[][] = [];
  duringPush: (() => Promise<void>) | null = null;
  constructor(private readonly inner?: SyncTransport) {}
  async push(blobs: string[]) {
    this.pushes.push(blobs);
    const hook = this.duringPush;
    this.duringPush = null;
    await hook?.();
    await this.inner?.push(blobs);
  }
  pull(after: number): Promise<PullPage> {
    return this.inner
      ? this.inner.pull(after)
      : Promise.resolve({ items: [], last_seq: after, more: false });
  }
}

describe.skipIf(!storeReady)(
  'device sync between vaults through the stand-in',
  { timeout: 60_000 },
  () => {
    let server: RunningServer;
    const open: Device[] = [];
    let account = 100;

    /** Devices of a new account each time, so tests do not share service state. */
    async function devices(n: number): Promise<Device[]> {
      account += 1;
      const out: Device[] = [];
      for (let i = 0; i < n; i += 1) {
        const d = await openDevice(server, `d${i}`, String(account));
        open.push(d);
        out.push(d);
      }
      return out;
    }

    /** A enables, the others join with "replace". */
    async function paired(n = 2): Promise<Device[]> {
      const ds = await devices(n);
      await ds[0]!.sync.enable('correct horse');
      for (const d of ds.slice(1)) await d.sync.join('correct horse', 'replace');
      return ds;
    }

    beforeAll(async () => {
      server = await startService();
    });
    afterEach(async () => {
      await Promise.all(open.splice(0).map((d) => d.close()));
    });
    afterAll(async () => server?.close());

    it('installs one trigger per table and operation, stamping only what may travel', async () => {
      const [a] = await devices(1);
      const engine = new SyncEngine(a!.db, 'x');
      await engine.ensureTriggers();
      const tables = (await engine.schema()).map((t) => t.name);
      expect(tables).toContain('goals');
      expect(tables).toContain('habit_checks');
      for (const excluded of ['sync_rows', 'sync_state', 'fx_rates', 'health_dish_items']) {
        expect(tables).not.toContain(excluded);
      }
      const triggers = await a!.db.query<{ name: string }>(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sync_s1_goals_%' ORDER BY name",
      );
      expect(triggers.map((t) => t.name)).toEqual([
        'sync_s1_goals_delete',
        'sync_s1_goals_insert',
        'sync_s1_goals_update',
      ]);
      // Installing again changes nothing.
      await engine.ensureTriggers();

      const db = a!.db;
      await db.batch([
        { sql: "INSERT INTO settings (key, value) VALUES ('gcal.token', '1'), ('sync.x', '1')" },
        { sql: "INSERT INTO settings (key, value) VALUES ('finance.main_currency', '\"EUR\"')" },
      ]);
      expect((await entries(db, 'settings')).map((e) => e.pk)).toEqual([
        '["finance.main_currency"]',
      ]);
      await db.execute("DELETE FROM settings WHERE key IN ('gcal.token', 'sync.x')");
      expect(await entries(db, 'settings')).toHaveLength(1);

      const [product] = await db.query<{ id: string }>(
        "SELECT id FROM health_products WHERE source = 'builtin' LIMIT 1",
      );
      expect(await entries(db, 'health_products')).toEqual([]);
      await db.execute('UPDATE health_products SET name = name WHERE id = ?', [product!.id]);
      expect(await entries(db, 'health_products')).toEqual([]);
      await db.execute('UPDATE health_products SET uses = uses + 1 WHERE id = ?', [product!.id]);
      expect((await entries(db, 'health_products')).map((e) => e.pk)).toEqual([
        JSON.stringify([product!.id]),
      ]);

      // Composite keys are stamped in key order; the applying flag silences the triggers.
      await db.execute(
        `INSERT INTO habits (id, title, created_at, updated_at) VALUES ('h1', 'Бег', ?, ?)`,
        [NOW, NOW],
      );
      await db.execute(
        "INSERT INTO habit_checks (habit_id, date, done, updated_at) VALUES ('h1', '2024-05-01', 1, ?)",
        [NOW],
      );
      expect((await entries(db, 'habit_checks')).map((e) => e.pk)).toEqual(['["h1","2024-05-01"]']);
      await db.batch([
        { sql: "INSERT INTO sync_state (k, v) VALUES ('applying', '1')" },
        { sql: "DELETE FROM habit_checks WHERE habit_id = 'h1'" },
        { sql: "DELETE FROM sync_state WHERE k = 'applying'" },
      ]);
      expect((await entries(db, 'habit_checks'))[0]!.dirty).toBe(1);
      const ts = (await entries(db, 'habit_checks'))[0]!.ts;
      expect(ts).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    });

    it('a goal made on one device appears on the other; settings of gcal. and sync. stay', async () => {
      const [a, b] = await paired();
      await addGoal(a!.db, 'g1', 'Пробежать марафон');
      await a!.db.execute(
        "INSERT INTO settings (key, value) VALUES ('gcal.calendar', '\"x\"'), ('finance.main_currency', '\"EUR\"')",
      );
      const stats = await a!.sync.syncNow();
      expect(stats?.pushed).toBe(3 - 1);
      await b!.sync.syncNow();
      expect(await goalTitle(b!.db, 'g1')).toBe('Пробежать марафон');
      const settings = await b!.db.query<{ key: string }>(
        "SELECT key FROM settings WHERE key IN ('gcal.calendar', 'finance.main_currency')",
      );
      expect(settings.map((s) => s.key)).toEqual(['finance.main_currency']);
      expect(b!.sync.getStatus()).toMatchObject({ status: 'on', busy: false, pending: 0 });
      expect(b!.sync.getStatus().lastStats).toMatchObject({ applied: 2 });
      expect(b!.applied).toBeGreaterThan(0);
    });

    it('settles conflicts per row: the later stamp wins, equal stamps keep each its own', async () => {
      const [a, b] = await paired();
      await addGoal(a!.db, 'g1', 'v0');
      await addGoal(a!.db, 'g2', 'v0');
      await a!.sync.syncNow();
      await b!.sync.syncNow();

      await a!.db.execute("UPDATE goals SET title = 'a-early' WHERE id = 'g1'");
      await sleep(5);
      await b!.db.execute("UPDATE goals SET title = 'b-late' WHERE id = 'g1'");
      // g2: both edit, then both stamps are made equal.
      await a!.db.execute("UPDATE goals SET title = 'a-own' WHERE id = 'g2'");
      await b!.db.execute("UPDATE goals SET title = 'b-own' WHERE id = 'g2'");
      for (const d of [a!, b!]) {
        await d.db.execute(
          "UPDATE sync_rows SET ts = '2020-01-01T00:00:00.000Z' WHERE tbl = 'goals' AND pk = '[\"g2\"]'",
        );
      }
      for (const d of [a!, b!, a!]) await d.sync.syncNow();
      expect(await goalTitle(a!.db, 'g1')).toBe('b-late');
      expect(await goalTitle(b!.db, 'g1')).toBe('b-late');
      expect(await goalTitle(a!.db, 'g2')).toBe('a-own');
      expect(await goalTitle(b!.db, 'g2')).toBe('b-own');

      // A new edit on one side settles the tie.
      await b!.db.execute("UPDATE goals SET title = 'b-again' WHERE id = 'g2'");
      for (const d of [b!, a!]) await d.sync.syncNow();
      expect(await goalTitle(a!.db, 'g2')).toBe('b-again');
    });

    it('a hard delete loses to a later edit and wins over earlier ones', async () => {
      const [a, b] = await paired();
      await addGoal(a!.db, 'kept', 'x');
      await addGoal(a!.db, 'gone', 'x');
      await a!.sync.syncNow();
      await b!.sync.syncNow();

      await a!.db.execute("DELETE FROM goals WHERE id IN ('kept', 'gone')");
      await sleep(5);
      await b!.db.execute("UPDATE goals SET title = 'edited later' WHERE id = 'kept'");
      for (const d of [a!, b!, a!]) await d.sync.syncNow();

      expect(await goalTitle(a!.db, 'kept')).toBe('edited later');
      expect(await goalTitle(b!.db, 'kept')).toBe('edited later');
      expect(await goalTitle(a!.db, 'gone')).toBeNull();
      expect(await goalTitle(b!.db, 'gone')).toBeNull();
    });

    it('joining with "replace" keeps the standard journals and built-in products', async () => {
      const [a, b] = await devices(2);
      await addGoal(a!.db, 'ga', 'from A');
      await a!.sync.enable('correct horse');

      await addGoal(b!.db, 'gb', 'only on B');
      await b!.db.execute(
        "INSERT INTO journals (id, kind, title, created_at, updated_at) VALUES ('j-own', 'custom', 'Мой', ?, ?)",
        [NOW, NOW],
      );
      const builtins = async (d: Device) =>
        (
          await d.db.query<{ n: number }>(
            "SELECT COUNT(*) AS n FROM health_products WHERE source = 'builtin'",
          )
        )[0]!.n;
      const before = await builtins(b!);
      expect(await b!.engine().then((e) => e.hasUserData())).toBe(true);

      await b!.sync.join('correct horse', 'replace');
      expect(await goalTitle(b!.db, 'gb')).toBeNull();
      expect(await goalTitle(b!.db, 'ga')).toBe('from A');
      const journals = await b!.db.query<{ id: string }>('SELECT id FROM journals ORDER BY id');
      expect(journals.map((j) => j.id)).toEqual([
        'def-journal-friends',
        'def-journal-relationships',
        'def-journal-travel',
      ]);
      expect(await builtins(b!)).toBe(before);
      expect(b!.sync.getStatus().status).toBe('on');
    });

    it('joining with "merge" sends local rows under their updated_at; no updated_at loses', async () => {
      const [a, b] = await devices(2);
      await a!.sync.enable('correct horse');
      await addGoal(a!.db, 'shared', 'A, recent', '2024-06-01T00:00:00.000Z');
      await a!.db.execute(
        "INSERT INTO event_done (event_id, occurrence_start, done_at) VALUES ('e1', 's1', 'from A')",
      );
      await a!.sync.syncNow();

      await addGoal(b!.db, 'shared', 'B, older', '2024-01-01T00:00:00.000Z');
      await addGoal(b!.db, 'b-only', 'B only', '2024-01-01T00:00:00.000Z');
      await b!.db.execute(
        "INSERT INTO event_done (event_id, occurrence_start, done_at) VALUES ('e1', 's1', 'from B')",
      );
      await b!.sync.join('correct horse', 'merge');

      const merged = await entries(b!.db, 'goals');
      expect(merged.find((e) => e.pk === '["b-only"]')?.ts).toBe('2024-01-01T00:00:00.000Z');
      expect(await goalTitle(b!.db, 'shared')).toBe('A, recent');
      const done = await b!.db.query<{ done_at: string }>('SELECT done_at FROM event_done');
      expect(done).toEqual([{ done_at: 'from A' }]);

      await a!.sync.syncNow();
      expect(await goalTitle(a!.db, 'b-only')).toBe('B only');
      expect(await goalTitle(a!.db, 'shared')).toBe('A, recent');
    });

    it('drops unknown columns and tables, keeps local-only columns, forces keys from the record', async () => {
      const [a] = await devices(1);
      const engine = new SyncEngine(a!.db, 'me');
      await engine.ensureTriggers();
      await a!.db.execute(
        "INSERT OR IGNORE INTO calendars (id, name, created_at, updated_at) VALUES ('def-cal-personal', 'Личный', ?, ?)",
        [NOW, NOW],
      );
      await a!.db.execute(
        `INSERT INTO calendar_events (id, calendar_id, title, start_date, gsync_dirty, gsync_error, created_at, updated_at)
       VALUES ('ev', 'def-cal-personal', 'old', '2024-05-01', 1, 'keep me', ?, ?)`,
        [NOW, NOW],
      );
      const records: ChangeRecord[] = [
        {
          t: 'goals',
          k: ['g-new'],
          r: {
            id: 'other-id',
            level: 'year',
            title: 'from a newer schema',
            area: 'health',
            created_at: NOW,
            updated_at: NOW,
            column_from_the_future: 42,
          },
          ts: '2030-01-01T00:00:00.000Z',
        },
        { t: 'table_from_the_future', k: ['x'], r: { id: 'x' }, ts: '2030-01-01T00:00:00.000Z' },
        {
          t: 'calendar_events',
          k: ['ev'],
          r: {
            id: 'ev',
            calendar_id: 'def-cal-personal',
            title: 'new',
            start_date: '2024-05-01',
            gsync_dirty: 0,
            gsync_error: null,
            created_at: NOW,
            updated_at: NOW,
          },
          ts: '2030-01-01T00:00:00.000Z',
        },
        { t: 'goals', k: ['bad'], r: null, ts: 'yesterday' },
      ];
      expect(await engine.apply(records)).toMatchObject({ applied: 2, skipped: 2 });
      expect(await goalTitle(a!.db, 'g-new')).toBe('from a newer schema');
      expect(await goalTitle(a!.db, 'other-id')).toBeNull();
      const [ev] = await a!.db.query('SELECT title, gsync_dirty, gsync_error FROM calendar_events');
      expect(ev).toEqual({ title: 'new', gsync_dirty: 1, gsync_error: 'keep me' });
      expect(await a!.db.query("SELECT v FROM sync_state WHERE k = 'applying'")).toEqual([]);
      // Applied rows are versioned but not dirty; nothing was stamped by the triggers.
      expect(await entries(a!.db, 'goals')).toEqual([
        { pk: '["g-new"]', ts: '2030-01-01T00:00:00.000Z', dirty: 0 },
      ]);

      // Outgoing rows lose the local-only columns.
      await a!.db.execute("UPDATE calendar_events SET title = 'local edit', gsync_dirty = 1");
      const cipher = new SyncCipher(newSyncKey().key);
      const out = new RecordingTransport();
      await engine.push(cipher, out);
      const sent = (await Promise.all(out.pushes.flat().map((b) => cipher.decrypt(b))))
        .flatMap((t) => JSON.parse(t) as ChangeRecord[])
        .find((r) => r.t === 'calendar_events');
      expect(sent?.r).not.toHaveProperty('gsync_dirty');
      expect(sent?.r).not.toHaveProperty('gsync_error');
      expect(sent?.r?.title).toBe('local edit');
    });

    it.each([
      { name: 'all valid', bad: false },
      { name: 'one refused by a CHECK', bad: true },
    ])(
      'applies long runs of one table as multi-row statements with the effect of single ones ($name)',
      async ({ bad }) => {
        const [a] = await devices(1);
        const engine = new SyncEngine(a!.db, 'me');
        await engine.ensureTriggers();
        await addGoal(a!.db, 'gone', 'to delete');
        await addGoal(a!.db, 'kept', 'old title');
        const ts = '2030-01-01T00:00:00.000Z';
        const goal = (id: string, extra: Record<string, string> = {}): ChangeRecord => ({
          t: 'goals',
          k: [id],
          r: {
            id,
            level: 'year',
            title: `t-${id}`,
            area: 'personal',
            created_at: NOW,
            updated_at: NOW,
            ...extra,
          },
          ts,
        });
        // Well past the parameters of one statement, broken up by a delete, a row with
        // another column set and a row of another table.
        const records: ChangeRecord[] = [
          ...Array.from({ length: 400 }, (_, i) => goal(`g${i}`)),
          { t: 'goals', k: ['gone'], r: null, ts },
          goal('kept', { description: 'with a description' }),
          ...Array.from({ length: 300 }, (_, i) => goal(`h${i}`)),
          {
            t: 'habits',
            k: ['hab'],
            r: { id: 'hab', title: 'Бег', created_at: NOW, updated_at: NOW },
            ts,
          },
          ...Array.from({ length: 10 }, (_, i) => goal(`k${i}`)),
        ];
        if (bad) records.splice(250, 0, goal('bad', { level: 'century' }));

        const result = await engine.apply(records);
        expect(result.applied).toBe(713);
        expect(result.failed.map((r) => r.k)).toEqual(bad ? [['bad']] : []);
        const goals = await a!.db.query<{ id: string; title: string; description: string | null }>(
          'SELECT id, title, description FROM goals ORDER BY id',
        );
        expect(goals).toHaveLength(711);
        expect(goals.find((g) => g.id === 'gone')).toBeUndefined();
        expect(goals.find((g) => g.id === 'kept')).toEqual({
          id: 'kept',
          title: 't-kept',
          description: 'with a description',
        });
        expect(goals.find((g) => g.id === 'h299')?.title).toBe('t-h299');
        expect(await a!.db.query('SELECT title FROM habits')).toEqual([{ title: 'Бег' }]);
        const versions = await a!.db.query<{ n: number; dirty: number; oldest: string }>(
          'SELECT COUNT(*) AS n, MAX(dirty) AS dirty, MIN(ts) AS oldest FROM sync_rows',
        );
        // Every applied record is versioned and clean, the delete included; the refused one not.
        expect(versions).toEqual([{ n: 713, dirty: 0, oldest: ts }]);
      },
    );

    it('packs batches within 300 000 characters, 20 blobs a request, and stays dirty if changed mid-push', async () => {
      const [a] = await devices(1);
      const engine = new SyncEngine(a!.db, 'me');
      await engine.ensureTriggers();
      const big = 'x'.repeat(160_000);
      const statements = [];
      for (let i = 0; i < 21; i += 1) {
        statements.push({
          sql: `INSERT INTO goals (id, level, title, area, description, created_at, updated_at)
              VALUES (?, 'year', 't', 'personal', ?, ?, ?)`,
          params: [`big-${String(i).padStart(2, '0')}`, big, NOW, NOW],
        });
      }
      statements.push({
        sql: `INSERT INTO goals (id, level, title, area, description, created_at, updated_at)
            VALUES ('huge', 'year', 't', 'personal', ?, ?, ?)`,
        params: ['x'.repeat(BATCH_CHARS + 10), NOW, NOW],
      });
      for (let i = 0; i < 5; i += 1) {
        statements.push({
          sql: `INSERT INTO goals (id, level, title, area, created_at, updated_at)
              VALUES (?, 'year', 'small', 'personal', ?, ?)`,
          params: [`small-${i}`, NOW, NOW],
        });
      }
      await a!.db.batch(statements);
      const cipher = new SyncCipher(newSyncKey().key);
      const out = new RecordingTransport();
      out.duringPush = async () => {
        await a!.db.execute("UPDATE goals SET title = 'again' WHERE id = 'small-0'");
      };
      expect(await engine.push(cipher, out)).toBe(27 + 1);
      // Two 160 000-character records never share a batch; the huge one is alone; the small
      // ones join the last batch.
      expect(out.pushes.map((p) => p.length)).toEqual([20, 3, 1]);
      const texts = await Promise.all(out.pushes.flat().map((b) => cipher.decrypt(b)));
      for (const t of texts) {
        const recs = JSON.parse(t) as ChangeRecord[];
        const sum = recs.reduce((n, r) => n + JSON.stringify(r).length, 0);
        expect(recs.length === 1 || sum <= BATCH_CHARS).toBe(true);
      }
      // small-0 changed while its round was on the way: sent again in a second round.
      const last = JSON.parse(texts.at(-1)!) as ChangeRecord[];
      expect(last.map((r) => [r.k[0], r.r?.title])).toEqual([['small-0', 'again']]);
      expect(await engine.pending()).toBe(0);
    });

    it('a push failing in its second round keeps the first round sent and the rest dirty', async () => {
      const [a] = await devices(1);
      const engine = new SyncEngine(a!.db, 'me');
      await engine.ensureTriggers();
      const n = PUSH_ROUND * 2 + 5;
      await a!.db.execute(
        `WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ${n})
         INSERT INTO goals (id, level, title, area, created_at, updated_at)
         SELECT printf('g%04d', i), 'year', 't', 'personal', '${NOW}', '${NOW}' FROM c`,
      );
      const cipher = new SyncCipher(newSyncKey().key);
      const sent: string[] = [];
      let calls = 0;
      const failing: SyncTransport = {
        async push(blobs) {
          calls += 1;
          if (calls === 2) throw new Error('offline');
          for (const b of blobs) {
            for (const r of JSON.parse(await cipher.decrypt(b)) as ChangeRecord[]) {
              sent.push(String(r.k[0]));
            }
          }
        },
        pull: (after) => Promise.resolve({ items: [], last_seq: after, more: false }),
      };
      await expect(engine.push(cipher, failing)).rejects.toThrow('offline');
      expect(sent).toHaveLength(PUSH_ROUND);
      expect(await engine.pending()).toBe(n - PUSH_ROUND);
      // The next run sends exactly the rest, each once.
      expect(await engine.push(cipher, failing)).toBe(n - PUSH_ROUND);
      expect(sent).toHaveLength(n);
      expect(new Set(sent).size).toBe(n);
      expect(await engine.pending()).toBe(0);
    });

    it('a failed push marks nothing clean and is sent again; receivers ignore duplicates', async () => {
      const [a, b] = await paired();
      await addGoal(a!.db, 'g1', 'first');
      await control(server, '/__test/faults', { path: '/sync/push', status: 500 });
      await expect(a!.sync.syncNow()).rejects.toBeInstanceOf(HttpError);
      expect(a!.sync.getStatus()).toMatchObject({ status: 'on', error: 'Сбой сервера (тест)' });
      expect(a!.sync.getStatus().pending).toBe(1);

      // No connection at all: the service's own message never comes; the client's does.
      await control(server, '/__test/faults', { path: '/sync/pull', mode: 'drop' });
      await expect(a!.sync.syncNow()).rejects.toThrow('Нет связи с сервером');
      expect(a!.sync.getStatus().error).toBe('Нет связи с сервером');

      await a!.sync.syncNow();
      expect(a!.sync.getStatus()).toMatchObject({ error: null, pending: 0 });
      // Sent twice on purpose (a duplicate of the same version): B applies one, skips none new.
      const engine = await a!.engine();
      await engine.markAllDirty();
      await a!.sync.syncNow();
      const stats = await b!.sync.syncNow();
      expect(stats).toMatchObject({ applied: 1 });
      expect(stats!.skipped).toBeGreaterThanOrEqual(1);
      expect(await goalTitle(b!.db, 'g1')).toBe('first');
    });

    it('the time of the last successful run is still known after a restart', async () => {
      const [a] = await paired(1);
      await a!.sync.syncNow();
      const last = a!.sync.getStatus().lastSync;
      expect(last).toMatch(/^\d{4}-\d\d-\d\dT/);
      await a!.restart();
      expect(a!.sync.getStatus().lastSync).toBeNull();
      await a!.sync.checkStatus();
      expect(a!.sync.getStatus()).toMatchObject({ status: 'on', lastSync: last });
    });

    it('runs are single-flight: calls made during a run join it', async () => {
      const [a] = await paired(1);
      await addGoal(a!.db, 'g1', 'x');
      const [s1, s2] = [a!.sync.syncNow(), a!.sync.syncNow()];
      expect(s1).toBe(s2);
      expect((await s1)?.pushed).toBe(1);
    });

    it('a password change does not interrupt other devices; joining needs the new password', async () => {
      const [a, b, c] = await paired(3);
      await a!.sync.changePassword('new password 1');
      await addGoal(b!.db, 'g1', 'after the change');
      await b!.sync.syncNow();
      await a!.sync.syncNow();
      expect(await goalTitle(a!.db, 'g1')).toBe('after the change');
      expect(a!.sync.getStatus().status).toBe('on');

      await c!.sync.disconnect();
      await expect(c!.sync.join('correct horse')).rejects.toThrow('Неверный пароль синхронизации');
      expect(c!.sync.getStatus().status).toBe('off');
      await c!.sync.join('new password 1');
      expect(await goalTitle(c!.db, 'g1')).toBe('after the change');

      await expect((await devices(1))[0]!.sync.changePassword('whatever long')).rejects.toThrow(
        'Синхронизация на этом устройстве не подключена',
      );
    });

    it('start over: others go off (404), then mismatch (409) once a new key exists', async () => {
      const [a, b] = await paired();
      await a!.sync.startOver();
      expect(a!.sync.getStatus()).toMatchObject({ status: 'off', lastStats: null });
      expect(await a!.keys.get(ACCOUNT)).toBeNull();

      await expect(b!.sync.syncNow()).rejects.toMatchObject({ status: 404 });
      expect(b!.sync.getStatus()).toMatchObject({ status: 'off', error: null });

      await a!.sync.enable('second password');
      await addGoal(b!.db, 'g1', 'x');
      // B first meets blobs under the new key while pulling: mismatch, not an opaque error.
      await expect(b!.sync.syncNow()).rejects.toThrow();
      expect(b!.sync.getStatus().status).toBe('mismatch');
      // With nothing new to pull, the push itself gets 409.
      await b!.db.execute("UPDATE sync_state SET v = '1000000' WHERE k = 'last_seq'");
      await expect(b!.sync.syncNow()).rejects.toMatchObject({ status: 409 });
      expect(b!.sync.getStatus()).toMatchObject({ status: 'mismatch' });
      expect(b!.sync.getStatus().error).toBeTruthy();

      await b!.sync.join('second password', 'merge');
      await a!.sync.syncNow();
      expect(await goalTitle(a!.db, 'g1')).toBe('x');
    });

    it('joining needs sync on the service; a disconnected device keeps stamping', async () => {
      const [a] = await devices(1);
      await expect(a!.sync.join('whatever')).rejects.toThrow(
        'На сервере синхронизация не включена',
      );
      await a!.sync.enable('correct horse');
      await a!.sync.disconnect();
      await addGoal(a!.db, 'g1', 'x');
      expect((await entries(a!.db, 'goals')).map((e) => e.dirty)).toEqual([1]);
      expect(await a!.sync.syncNow()).toBeNull();
      expect(a!.sync.getStatus().status).toBe('off');
      await expect(a!.sync.enable('short')).rejects.toThrow('Пароль короче 8 символов');
    });

    it('a child that arrives a page before its parent is applied once the parent comes', async () => {
      const [a, b] = await paired();
      await control(server, '/__test/config', { pull_page_size: 1 });
      try {
        // The task is older than the goal's last edit, so it is sent (and pulled) first.
        await addGoal(a!.db, 'parent', 'p', '2024-01-01T00:00:00.000Z');
        await a!.db.execute(
          `INSERT INTO tasks (id, title, goal_id, created_at, updated_at)
         VALUES ('child', 'c', 'parent', ?, ?)`,
          [NOW, NOW],
        );
        const engine = await a!.engine();
        const cipher = new SyncCipher(parseKeyRecord(await a!.keys.get(ACCOUNT))!.key);
        const record = parseKeyRecord(await a!.keys.get(ACCOUNT))!;
        const http = new HttpSyncTransport(a!.api, engine.deviceId, record.keyId);
        await a!.db.execute(
          "UPDATE sync_rows SET ts = '2024-01-01T00:00:00.000Z' WHERE tbl = 'tasks'",
        );
        // One entry a round, so the two rows go in two blobs, child first.
        await a!.db.execute("UPDATE sync_rows SET dirty = 0 WHERE tbl = 'goals'");
        await engine.push(cipher, http);
        await a!.db.execute("UPDATE sync_rows SET dirty = 1 WHERE tbl = 'goals'");
        await engine.push(cipher, http);

        const stats = await b!.sync.syncNow();
        expect(stats).toMatchObject({ pulled: 2, applied: 2, skipped: 0 });
        const rows = await b!.db.query('SELECT id, goal_id FROM tasks');
        expect(rows).toEqual([{ id: 'child', goal_id: 'parent' }]);
        expect(await new SyncEngine(b!.db, '').state('retry')).toBeNull();
      } finally {
        await control(server, '/__test/config', { pull_page_size: 100 });
      }
    });

    it('a blob that cannot be decrypted fails the run and keeps last_seq', async () => {
      const [a, b] = await paired();
      await addGoal(a!.db, 'g1', 'x');
      await a!.sync.syncNow();
      const engine = await b!.engine();
      const before = await engine.state('last_seq');
      const record = parseKeyRecord(await b!.keys.get(ACCOUNT))!;
      const transport = new HttpSyncTransport(b!.api, engine.deviceId, record.keyId);
      await expect(engine.pull(new SyncCipher(newSyncKey().key), transport)).rejects.toThrow();
      expect(await engine.state('last_seq')).toBe(before);
      await b!.sync.syncNow();
      expect(await goalTitle(b!.db, 'g1')).toBe('x');
    });

    it('resending after an import sends everything again under a new device id', async () => {
      const [a, b] = await paired();
      await addGoal(a!.db, 'g1', 'x');
      await a!.sync.syncNow();
      const oldId = (await a!.engine()).deviceId;
      await a!.db.execute('DELETE FROM sync_rows');
      await a!.sync.resendAll();
      expect((await a!.engine()).deviceId).not.toBe(oldId);
      // A received again what it had pushed itself, and its rows went out again.
      expect(a!.sync.getStatus().lastStats?.pulled).toBeGreaterThan(0);
      expect(a!.sync.getStatus().lastStats?.pushed).toBeGreaterThan(0);
      await b!.sync.syncNow();
      expect(await snapshot(a!, ['goals'])).toEqual(await snapshot(b!, ['goals']));
    });
  },
);
