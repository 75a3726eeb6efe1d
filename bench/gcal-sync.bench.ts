// The first full pull of a Google calendar from the stand-in's Calendar API over loopback HTTP
// into a vault through bridge-cli: GCAL_BENCH_EVENTS (5 000) items, 300 of them repeating series
// with two changed occurrences each, against one bare db_batch of the rows the pull wrote (goal:
// at most 2×). Also prints the peak heap growth of this process during the pull next to the
// size of one listing page, since the pull should need memory for about a page, not the calendar.
// The stand-in runs in a process of its own, as Google would: its JSON work is not the pull's.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/gcal-sync.bench.ts

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { bench, describe } from 'vitest';
import type { RunningServer } from '../dev-service/src/server';
import { DatabaseClient, type Statement } from '../ui/data/database-client';
import { SettingsRepository } from '../ui/data/settings-repository';
import type { SqlRow } from '../ui/data/sql';
import { bridgeCliStoreReady, openTestVault } from '../ui/data/testing/bridge-cli-transport';
import { HttpCalendarApi } from '../ui/service/gcal/calendar-api';
import { GcalService } from '../ui/service/gcal/gcal-service';
import {
  CLIENT_ID,
  CLIENT_SECRET,
  StandInGrant,
  googleState,
  inGoogle,
} from '../ui/service/gcal/gcal-test-support';

const EVENTS = Number(process.env.GCAL_BENCH_EVENTS ?? 5_000);
const SERIES = 300;
const OVERRIDES_PER_SERIES = 2;
const GOAL_RATIO = 2;
const PAGE = 250;
const ZONE = 'Europe/Berlin';
const DAY = 86_400_000;

const say = (line: string) => process.stderr.write(`gcal sync: ${line}\n`);
const mb = (n: number) => `${(n / 1048576).toFixed(1)} MB`;

const ready = await bridgeCliStoreReady();
if (!ready) say('skipped: bridge-cli is not built');

const today = Date.UTC(2026, 11, 1);
const ymd = (ms: number) => new Date(ms).toISOString().slice(0, 10);
const basic = (iso: string) => iso.replace(/[-:]/g, '').replace(/\.\d+/, '');

/**
 * The built stand-in in a child process, listening on a free port. Only its `url` and `close`
 * are used: everything else goes over HTTP.
 */
async function startGoogleProcess(): Promise<RunningServer> {
  const script = `
    import { startServer } from './dev-service/dist/server.js';
    const s = await startServer({ port: 0, test: true, dataDir: null, log: () => {},
      googleClientId: ${JSON.stringify(CLIENT_ID)}, googleClientSecret: ${JSON.stringify(CLIENT_SECRET)} });
    console.log(s.url);`;
  const child = spawn(process.execPath, ['--input-type=module', '-e', script], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [url] = (await once(createInterface({ input: child.stdout! }), 'line')) as [string];
  const close = async () => {
    child.kill();
    if (child.exitCode === null) await once(child, 'exit');
  };
  return { url, close } as unknown as RunningServer;
}

/** Seeds the account in the stand-in: singles, series and changed occurrences. */
async function seed(server: RunningServer, sub: string, calendarId: string): Promise<void> {
  const put = (event: object, id?: string) =>
    inGoogle(server, sub, { calendar_id: calendarId, event, ...(id ? { id } : {}) });
  // A few requests at a time; the series go in before their changed occurrences.
  let inFlight: Promise<unknown>[] = [];
  const queue = async (request: Promise<unknown>) => {
    inFlight.push(request);
    if (inFlight.length >= 32) {
      await Promise.all(inFlight);
      inFlight = [];
    }
  };
  const overrides = SERIES * OVERRIDES_PER_SERIES;
  const singles = Math.max(0, EVENTS - SERIES - overrides);
  for (let i = 0; i < singles; i += 1) {
    const start = today - 60 * DAY + (i % 240) * DAY + (8 + (i % 10)) * 3_600_000;
    if (i % 7 === 0) {
      await queue(
        put({
          summary: `Весь день ${i}`,
          start: { date: ymd(start) },
          end: { date: ymd(start + DAY) },
        }),
      );
    } else {
      await queue(
        put({
          summary: `Встреча ${i}`,
          description: i % 3 === 0 ? 'заметка к встрече' : undefined,
          location: i % 5 === 0 ? 'Переговорная 2' : undefined,
          start: { dateTime: new Date(start).toISOString(), timeZone: ZONE },
          end: { dateTime: new Date(start + 3_600_000).toISOString(), timeZone: ZONE },
          reminders: { useDefault: i % 2 === 0, overrides: [{ method: 'popup', minutes: 15 }] },
        }),
      );
    }
  }
  await Promise.all(inFlight);
  inFlight = [];
  for (let s = 0; s < SERIES; s += 1) {
    const start = today - 30 * DAY + (s % 30) * DAY + 7 * 3_600_000;
    const series = (await put({
      summary: `Серия ${s}`,
      start: { dateTime: new Date(start).toISOString(), timeZone: 'UTC' },
      end: { dateTime: new Date(start + 1_800_000).toISOString(), timeZone: 'UTC' },
      recurrence: [
        'RRULE:FREQ=WEEKLY;COUNT=20',
        `EXDATE:${basic(new Date(start + 21 * DAY).toISOString())}`,
      ],
    })) as { id: string };
    for (let o = 1; o <= OVERRIDES_PER_SERIES; o += 1) {
      const original = new Date(start + 7 * o * DAY).toISOString();
      await queue(
        put(
          {
            summary: `Серия ${s}, перенесено`,
            recurringEventId: series.id,
            originalStartTime: { dateTime: original, timeZone: 'UTC' },
            start: { dateTime: new Date(Date.parse(original) + 3_600_000).toISOString() },
            end: { dateTime: new Date(Date.parse(original) + 5_400_000).toISOString() },
          },
          `${series.id}_${basic(original)}`,
        ),
      );
    }
  }
  await Promise.all(inFlight);
}

describe.skipIf(!ready)(`first full pull of ${EVENTS} Google events`, async () => {
  const server = await startGoogleProcess();
  const vault = await openTestVault('gcal-bench');
  const db = new DatabaseClient();
  const sub = 'gcal-bench';
  const grant = new StandInGrant(server, sub);
  const svc = new GcalService({
    db,
    grant,
    settings: new SettingsRepository(db),
    apiBaseUrl: `${server.url}/google/calendar/v3`,
    zone: () => ZONE,
    now: () => today,
    api: (token) => {
      const inner = new HttpCalendarApi({ baseUrl: `${server.url}/google/calendar/v3`, token });
      return {
        calendarList: () => inner.calendarList(),
        insert: (c, e) => inner.insert(c, e),
        patch: (c, id, e) => inner.patch(c, id, e),
        remove: (c, id) => inner.remove(c, id),
        listEvents: async (c, from, page) => {
          const start = performance.now();
          const reply = await inner.listEvents(c, from, page);
          listingMs += performance.now() - start;
          return reply;
        },
      };
    },
  });
  const primary = (await googleState(server, sub)).calendars.find((c) => c.primary)!.id;
  await seed(server, sub, primary);
  await grant.connect();
  await new SettingsRepository(db).set('gcal.connected', true);
  await svc.load();
  const pageBytes = JSON.stringify(
    (await googleState(server, sub)).events[primary]!.slice(0, PAGE),
  ).length;

  let pullMs = 0;
  let listingMs = 0;
  let rows: SqlRow[] = [];

  bench(
    'full pull (calendar list, listing pages, writes)',
    async () => {
      await db.batch([
        { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
        { sql: 'DELETE FROM calendar_events' },
        { sql: 'UPDATE calendars SET sync_token = NULL' },
      ]);
      global.gc?.();
      const base = process.memoryUsage().heapUsed;
      let peak = base;
      const sampler = setInterval(() => {
        peak = Math.max(peak, process.memoryUsage().heapUsed);
      }, 10);
      listingMs = 0;
      const start = performance.now();
      const totals = await svc.syncNow();
      pullMs = performance.now() - start;
      clearInterval(sampler);
      rows = await db.query<SqlRow>(
        'SELECT * FROM calendar_events ORDER BY recurring_parent_id IS NOT NULL',
      );
      say(
        `pull: ${Math.round(pullMs)} ms for ${totals?.pulled ?? 0} items → ${rows.length} rows ` +
          `(listing requests ${Math.round(listingMs)} ms, the next page's while one is written); ` +
          `peak heap growth ${mb(peak - base)} (one page of ${PAGE} items ≈ ${mb(pageBytes)} of JSON)`,
      );
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );

  bench(
    'bare db_batch of the same rows (baseline)',
    async () => {
      try {
        await db.batch([
          { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
          { sql: 'DELETE FROM calendar_events' },
        ]);
        const statements: Statement[] = rows.map((r) => {
          const cols = Object.keys(r);
          return {
            sql: `INSERT INTO calendar_events (${cols.join(', ')}) VALUES (${cols.map(() => '?').join(', ')})`,
            params: Object.values(r) as Statement['params'],
          };
        });
        const start = performance.now();
        await db.batch(statements);
        const bare = performance.now() - start;
        const ratio = pullMs / bare;
        say(
          `bare db_batch: ${Math.round(bare)} ms; the pull takes ${ratio.toFixed(1)}× ` +
            `(goal ≤ ${GOAL_RATIO}×: ${(ratio / GOAL_RATIO).toFixed(2)} of the goal)`,
        );
      } finally {
        await vault.close();
        await server.close();
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
