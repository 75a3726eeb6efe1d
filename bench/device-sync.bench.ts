// Device sync through bridge-cli and the stand-in: push and pull of SYNC_BENCH_ROWS (100 000)
// dirty rows across 20 tables, against a raw db_batch of the same rows into a fresh vault.
// Prints rows per second, requests, the peak heap of this process during each phase, and the
// push and pull rates against the baseline.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/device-sync.bench.ts

import { bench, describe } from 'vitest';
import { startServer, type RunningServer } from '../dev-service/src/server';
import type { Statement } from '../ui/data/database-client';
import { bridgeCliStoreReady } from '../ui/data/testing/bridge-cli-transport';
import { HttpSyncTransport } from '../ui/service/sync/device-sync';
import { SyncCipher, parseKeyRecord } from '../ui/service/sync/sync-cipher';
import { SyncEngine, type PullPage, type SyncTransport } from '../ui/service/sync/sync-engine';
import { ACCOUNT, openDevice, type Device } from '../ui/service/sync/sync-test-support';

const ROWS = Number(process.env.SYNC_BENCH_ROWS ?? 100_000);
const T = "'2024-05-01T10:00:00.000Z'";

/** Twenty tables and an INSERT … SELECT of n rows for each (i = 1..n). */
const FILL: [string, string][] = [
  [
    'goals',
    `(id, level, title, area, created_at, updated_at) SELECT 'g'||i, 'year', 'Цель '||i, 'personal', ${T}, ${T}`,
  ],
  [
    'tasks',
    `(id, title, note, created_at, updated_at) SELECT 't'||i, 'Задача '||i, 'заметка', ${T}, ${T}`,
  ],
  [
    'diary_entries',
    `(id, date, text, mood, created_at, updated_at) SELECT 'd'||i, '2024-05-01', 'Запись '||i, 3, ${T}, ${T}`,
  ],
  [
    'weekly_reviews',
    `(id, week_start, wins, created_at, updated_at) SELECT 'w'||i, '2024-04-29', 'итоги', ${T}, ${T}`,
  ],
  [
    'health_water',
    `(id, date, ml, created_at, updated_at) SELECT 'hw'||i, '2024-05-01', 250, ${T}, ${T}`,
  ],
  [
    'health_labs',
    `(id, date, panel, indicator, value, created_at, updated_at) SELECT 'hl'||i, '2024-05-01', 'ОАК', 'Hb', '140', ${T}, ${T}`,
  ],
  [
    'health_visits',
    `(id, date, doctor, created_at, updated_at) SELECT 'hv'||i, '2024-05-01', 'Терапевт', ${T}, ${T}`,
  ],
  [
    'journal_notes',
    `(id, journal_id, date, text, created_at, updated_at) SELECT 'jn'||i, 'def-journal-friends', '2024-05-01', 'текст', ${T}, ${T}`,
  ],
  ['habits', `(id, title, created_at, updated_at) SELECT 'h'||i, 'Привычка '||i, ${T}, ${T}`],
  ['support_chats', `(id, title, created_at, updated_at) SELECT 'sc'||i, 'Чат', ${T}, ${T}`],
  [
    'businesses',
    `(id, title, currency, created_at, updated_at) SELECT 'b'||i, 'Дело', 'RUB', ${T}, ${T}`,
  ],
  [
    'fin_accounts',
    `(id, name, currency, created_at, updated_at) SELECT 'fa'||i, 'Счёт', 'RUB', ${T}, ${T}`,
  ],
  ['calendars', `(id, name, created_at, updated_at) SELECT 'c'||i, 'Календарь', ${T}, ${T}`],
  [
    'health_meds',
    `(id, name, start_date, created_at, updated_at) SELECT 'm'||i, 'Витамин', '2024-05-01', ${T}, ${T}`,
  ],
  ['event_done', `(event_id, occurrence_start, done_at) SELECT 'e'||i, '2024-05-01', ${T}`],
  ['settings', `(key, value) SELECT 'bench.k'||i, '"v"'`],
  [
    'health_activity_types',
    `(id, name, met, created_at, updated_at) SELECT 'at'||i, 'Йога', 3, ${T}, ${T}`,
  ],
  [
    'fin_categories',
    `(id, kind, name, created_at, updated_at) SELECT 'fc'||i, 'expense', 'Еда', ${T}, ${T}`,
  ],
  [
    'health_vitals',
    `(id, date, pulse, created_at, updated_at) SELECT 'vt'||i, '2024-05-01', 70, ${T}, ${T}`,
  ],
  [
    'journal_entries',
    `(id, owner_type, owner_id, date, text, created_at, updated_at) SELECT 'je'||i, 'business', 'b1', '2024-05-01', 'текст', ${T}, ${T}`,
  ],
];

/** Counts requests and samples the heap. */
class Meter implements SyncTransport {
  requests = 0;
  peakHeap = 0;
  private timer: ReturnType<typeof setInterval> | undefined;
  constructor(private readonly inner: SyncTransport) {}
  start() {
    this.requests = 0;
    this.peakHeap = process.memoryUsage().heapUsed;
    this.timer = setInterval(() => {
      this.peakHeap = Math.max(this.peakHeap, process.memoryUsage().heapUsed);
    }, 20);
  }
  stop() {
    clearInterval(this.timer);
  }
  async push(blobs: string[]) {
    this.requests += 1;
    await this.inner.push(blobs);
  }
  async pull(after: number): Promise<PullPage> {
    this.requests += 1;
    return this.inner.pull(after);
  }
}

const ready = await bridgeCliStoreReady();
let server: RunningServer | undefined;
const devices: Device[] = [];

async function setUp() {
  server = await startServer({ port: 0, test: true, dataDir: null, log: () => undefined });
  const [a, b, raw] = [
    await openDevice(server, 'a'),
    await openDevice(server, 'b'),
    await openDevice(server, 'raw'),
  ];
  devices.push(a, b, raw);
  await a.sync.enable('bench password');
  await b.sync.join('bench password');
  const per = Math.ceil(ROWS / FILL.length);
  await a.db.batch(
    FILL.map(([table, body]) => ({
      sql: `WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ${per}) INSERT INTO ${table} ${body} FROM c`,
    })),
  );
  return { a, b, raw };
}

async function transportOf(d: Device) {
  const engine = await d.engine();
  const record = parseKeyRecord(await d.keys.get(ACCOUNT))!;
  return {
    engine,
    cipher: new SyncCipher(record.key),
    meter: new Meter(new HttpSyncTransport(d.api, engine.deviceId, record.keyId)),
  };
}

const mb = (n: number) => `${(n / 1048576).toFixed(0)} MB`;

/** Rows per second of each phase, for the ratios against the baseline. */
const rates: Record<string, number> = {};

/** Prints a phase's line at once: vitest's bench mode runs no afterAll hooks. */
function report(phase: string, ms: number, detail: string): void {
  const perSecond = Math.round((ROWS / ms) * 1000);
  rates[phase] = perSecond;
  const base = rates['raw db_batch'];
  const ratio =
    base && phase !== 'raw db_batch'
      ? `, ${(base / perSecond).toFixed(2)}× slower than raw db_batch` +
        (phase === 'push' ? ' (goal <= 2)' : '')
      : '';
  process.stderr.write(`device sync, ${phase}: ${perSecond} rows/s${detail}${ratio}\n`);
}

describe.skipIf(!ready)(`device sync of ${ROWS} rows in 20 tables`, async () => {
  const { a, b, raw } = ready ? await setUp() : ({} as Awaited<ReturnType<typeof setUp>>);

  bench(
    'raw db_batch of the same rows into a fresh vault (baseline)',
    async () => {
      const engine = new SyncEngine(a.db, '');
      const start = performance.now();
      for (const t of await engine.schema()) {
        if (!FILL.some(([name]) => name === t.name)) continue;
        for (let offset = 0; ; offset += 400) {
          const rows = await a.db.query(`SELECT * FROM ${t.name} LIMIT 400 OFFSET ${offset}`);
          if (rows.length === 0) break;
          const statements: Statement[] = rows.map((r) => {
            const cols = Object.keys(r);
            return {
              sql: `INSERT OR REPLACE INTO ${t.name} (${cols.join(', ')}) VALUES (${cols.map(() => '?').join(', ')})`,
              params: Object.values(r),
            };
          });
          await raw.db.batch(statements);
        }
      }
      report('raw db_batch', performance.now() - start, '');
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );

  bench(
    'push',
    async () => {
      const { engine, cipher, meter } = await transportOf(a);
      meter.start();
      const start = performance.now();
      const pushed = await engine.push(cipher, meter);
      const ms = performance.now() - start;
      meter.stop();
      report(
        'push',
        ms,
        ` (${pushed} rows, ${meter.requests} requests, peak heap ${mb(meter.peakHeap)})`,
      );
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );

  bench(
    'pull',
    async () => {
      try {
        const { engine, cipher, meter } = await transportOf(b);
        meter.start();
        const start = performance.now();
        const stats = await engine.pull(cipher, meter);
        const ms = performance.now() - start;
        meter.stop();
        report(
          'pull',
          ms,
          ` (${stats.applied} applied, ${meter.requests} requests, peak heap ${mb(meter.peakHeap)})`,
        );
      } finally {
        // The last phase tears down (see report).
        await Promise.all(devices.map((d) => d.close()));
        await server?.close();
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
