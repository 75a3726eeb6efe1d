// @vitest-environment node
// Model-based test of device sync: random writes, syncs, restarts and failed requests on 2–3
// real vaults; after a final full sync every device must hold the same rows, and each row must
// be what per-row last-writer-wins predicts.
//
// SYNC_MODEL_SEED=<n> replays one seed; SYNC_MODEL_SEEDS (default 3) and SYNC_MODEL_OPS
// (default 40) make longer runs (bench/sync-model.sh).

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningServer } from '../../../dev-service/src/server';
import type { SqlRow } from '../../data/sql';
import { bridgeCliStoreReady } from '../../data/testing/bridge-cli-transport';
import { control, openDevice, sleep, startService, type Device } from './sync-test-support';

const storeReady = await bridgeCliStoreReady();

const env = process.env;
const SEEDS = env.SYNC_MODEL_SEED
  ? [Number(env.SYNC_MODEL_SEED)]
  : Array.from({ length: Number(env.SYNC_MODEL_SEEDS ?? 3) }, (_, i) => 1000 + i * 7919);
const OPS = Number(env.SYNC_MODEL_OPS ?? 40);

/** mulberry32: small, seeded, reproducible. */
function rng(seed: number) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (n: number) => Math.floor(next() * n),
    pick: <T>(xs: readonly T[]): T => xs[Math.floor(next() * xs.length)]!,
  };
}

interface Table {
  name: string;
  keyOf: (i: number) => (string | number)[];
  where: string;
  insert: (k: (string | number)[], v: string, now: string) => { sql: string; params: unknown[] };
  update?: (k: (string | number)[], v: string, now: string) => { sql: string; params: unknown[] };
  softDelete?: (k: (string | number)[], now: string) => { sql: string; params: unknown[] };
}

const TABLES: Table[] = [
  {
    name: 'goals',
    keyOf: (i) => [`g-${i}`],
    where: 'id = ?',
    insert: (k, v, now) => ({
      sql: `INSERT INTO goals (id, level, title, area, created_at, updated_at) VALUES (?, 'year', ?, 'personal', ?, ?)`,
      params: [k[0], v, now, now],
    }),
    update: (k, v, now) => ({
      sql: 'UPDATE goals SET title = ?, updated_at = ? WHERE id = ?',
      params: [v, now, k[0]],
    }),
    softDelete: (k, now) => ({
      sql: 'UPDATE goals SET deleted_at = ?, updated_at = ? WHERE id = ?',
      params: [now, now, k[0]],
    }),
  },
  {
    name: 'tasks',
    keyOf: (i) => [`t-${i}`],
    where: 'id = ?',
    insert: (k, v, now) => ({
      sql: 'INSERT INTO tasks (id, title, priority, created_at, updated_at) VALUES (?, ?, 1, ?, ?)',
      params: [k[0], v, now, now],
    }),
    update: (k, v, now) => ({
      sql: 'UPDATE tasks SET note = ?, priority = (priority + 1) % 4, updated_at = ? WHERE id = ?',
      params: [v, now, k[0]],
    }),
    softDelete: (k, now) => ({
      sql: 'UPDATE tasks SET deleted_at = ?, updated_at = ? WHERE id = ?',
      params: [now, now, k[0]],
    }),
  },
  {
    name: 'event_done',
    keyOf: (i) => [`e-${i % 3}`, `2024-05-0${1 + (i % 2)}`],
    where: 'event_id = ? AND occurrence_start = ?',
    insert: (k, v) => ({
      sql: 'INSERT INTO event_done (event_id, occurrence_start, done_at) VALUES (?, ?, ?)',
      params: [k[0], k[1], v],
    }),
    update: (k, v) => ({
      sql: 'UPDATE event_done SET done_at = ? WHERE event_id = ? AND occurrence_start = ?',
      params: [v, k[0], k[1]],
    }),
  },
  {
    name: 'settings',
    keyOf: (i) => [i % 3 === 2 ? 'gcal.model' : `model.key${i % 2}`],
    where: 'key = ?',
    insert: (k, v) => ({
      sql: 'INSERT INTO settings (key, value) VALUES (?, ?)',
      params: [k[0], JSON.stringify(v)],
    }),
    update: (k, v) => ({
      sql: 'UPDATE settings SET value = ? WHERE key = ?',
      params: [JSON.stringify(v), k[0]],
    }),
  },
];

const localOnly = (table: string, k: (string | number)[]) =>
  table === 'settings' && String(k[0]).startsWith('gcal.');

async function readRow(d: Device, t: Table, k: (string | number)[]): Promise<SqlRow | null> {
  const rows = await d.db.query(`SELECT * FROM ${t.name} WHERE ${t.where}`, k);
  return rows[0] ?? null;
}

async function runSeed(server: RunningServer, seed: number, log: string[]) {
  const r = rng(seed);
  const n = 2 + r.int(2);
  const devices: Device[] = [];
  try {
    for (let i = 0; i < n; i += 1) devices.push(await openDevice(server, `d${i}`, `9${seed}`));
    await devices[0]!.sync.enable('model password');
    for (const d of devices.slice(1)) await d.sync.join('model password', 'replace');
    log.push(`seed ${seed}: ${n} devices`);

    // The model: per row, what the globally last write left (null = deleted); plus the last
    // local value of rows that never leave their device.
    const shared = new Map<string, { t: Table; k: (string | number)[]; row: SqlRow | null }>();
    const local = new Map<string, SqlRow | null>();
    let counter = 0;

    for (let step = 0; step < OPS; step += 1) {
      const di = r.int(n);
      const d = devices[di]!;
      const roll = r.next();
      if (roll < 0.6) {
        const t = r.pick(TABLES);
        const k = t.keyOf(r.int(4));
        const existing = await readRow(d, t, k);
        const v = `v${(counter += 1)}@${d.name}`;
        const now = new Date().toISOString();
        let what: string;
        let stmt: { sql: string; params: unknown[] } | null;
        if (!existing) {
          what = 'insert';
          stmt = t.insert(k, v, now);
        } else {
          const choice = r.int(10);
          if (choice < 2) {
            what = 'hard delete';
            stmt = { sql: `DELETE FROM ${t.name} WHERE ${t.where}`, params: k };
          } else if (choice < 4 && t.softDelete) {
            what = 'soft delete';
            stmt = t.softDelete(k, now);
          } else {
            what = 'update';
            stmt = t.update!(k, v, now);
          }
        }
        await d.db.execute(stmt.sql, stmt.params as (string | number | null)[]);
        const after = await readRow(d, t, k);
        const key = `${t.name}|${JSON.stringify(k)}`;
        if (localOnly(t.name, k)) local.set(`${d.name}|${key}`, after);
        else shared.set(key, { t, k, row: after });
        log.push(`${d.name} ${what} ${key} ${v}`);
        // Stamps have millisecond resolution: keep every write in its own millisecond, so the
        // model's order is the stamps' order.
        await sleep(3);
      } else if (roll < 0.8) {
        log.push(`${d.name} sync`);
        await d.sync.syncNow();
      } else if (roll < 0.88) {
        const path = r.next() < 0.5 ? '/sync/push' : '/sync/pull';
        if (path === '/sync/push' && d.sync.getStatus().pending === 0) {
          const e = await d.engine();
          if ((await e.pending()) === 0) continue;
        }
        log.push(`${d.name} sync with ${path} failing`);
        await control(server, '/__test/faults', { path, status: 503 });
        const outcome = await d.sync.syncNow().then(
          (stats) => stats,
          (e: unknown) => e,
        );
        if (!(outcome instanceof Error)) {
          // The pull runs first: newer records from other devices may supersede every pending
          // local change, and then the push has nothing to send and never reaches the service.
          expect(path, 'only a failing push can be skipped').toBe('/sync/push');
          expect((outcome as { pushed: number }).pushed, 'nothing pushed past the fault').toBe(0);
          expect(await (await d.engine()).pending(), `${d.name} pending after the pull`).toBe(0);
          server.service.faults = []; // the fault never met a request
        }
      } else {
        log.push(`${d.name} restart`);
        await d.restart();
      }
    }

    log.push('final full sync');
    for (let round = 0; round < 2; round += 1) for (const d of devices) await d.sync.syncNow();

    for (const d of devices) {
      expect(await (await d.engine()).pending(), `${d.name} pending`).toBe(0);
      for (const { t, k, row } of shared.values()) {
        expect(await readRow(d, t, k), `${d.name} ${t.name} ${JSON.stringify(k)}`).toEqual(row);
      }
      for (const t of TABLES) {
        for (let i = 0; i < 4; i += 1) {
          const k = t.keyOf(i);
          const key = `${d.name}|${t.name}|${JSON.stringify(k)}`;
          if (localOnly(t.name, k) && local.has(key)) {
            expect(await readRow(d, t, k), key).toEqual(local.get(key));
          }
        }
      }
    }
    // Whole tables agree too (nothing appeared that the model does not know).
    for (const t of TABLES) {
      const order =
        t.name === 'settings'
          ? 'key'
          : t.name === 'event_done'
            ? 'event_id, occurrence_start'
            : 'id';
      const filter = t.name === 'settings' ? " WHERE key NOT LIKE 'gcal.%'" : '';
      const first = await devices[0]!.db.query(
        `SELECT * FROM ${t.name}${filter} ORDER BY ${order}`,
      );
      for (const d of devices.slice(1)) {
        expect(
          await d.db.query(`SELECT * FROM ${t.name}${filter} ORDER BY ${order}`),
          `${d.name} ${t.name}`,
        ).toEqual(first);
      }
    }
  } finally {
    await Promise.all(devices.map((d) => d.close()));
  }
}

describe.skipIf(!storeReady)('device sync against a last-writer-wins model', () => {
  let server: RunningServer;
  beforeAll(async () => {
    server = await startService();
  });
  afterAll(async () => server?.close());

  it.each(SEEDS)('seed %i', { timeout: 120_000 + OPS * 2_000 }, async (seed) => {
    const log: string[] = [];
    try {
      await runSeed(server, seed, log);
    } catch (e) {
      // The seed and the steps, to replay with SYNC_MODEL_SEED.
      console.error(`sync model failed; replay with SYNC_MODEL_SEED=${seed}\n${log.join('\n')}`);
      throw e;
    }
  });
});
