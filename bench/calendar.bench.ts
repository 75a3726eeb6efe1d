// The calendar page's data on the five-year sample vault: for a week and a month near the end of
// the history, CalendarRepository.viewData (calendars, candidate events, rule expansion, done
// marks) plus the view's layout (lanes of the week grid, the month's days), against the bare
// db_query of the same rows (calendars, candidate events, done marks). Prints the ratio against
// the goal of 2×. Then a week view for a new week each load, where nothing is remembered yet.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, CALENDAR_BENCH_LOADS (100) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/calendar.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import {
  addDays,
  monthDayItems,
  occurrencesByDate,
  timeGridColumns,
  viewDates,
  viewWindow,
  type CalendarView,
} from '../packages/core/src/calendar';
import { CalendarRepository } from '../ui/data/calendar-repository';
import { DatabaseClient } from '../ui/data/database-client';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, median, ms, sayer, verdict } from './interleaved';
import { SAMPLE_TZ } from './sample-vault/days';

const LOADS = Number(process.env.CALENDAR_BENCH_LOADS ?? 100);
const WARMUP = 10;
const GOAL_RATIO = 2;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
/** A day three weeks before the sample's last day: a week and a month full of history. */
const SHOWN = '2026-11-10';

const say = sayer('calendar');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-calendar-bench-'));
const made = ready
  ? await createSampleVault({ home, scale: SCALE, today: DEFAULT_SHAPE.today })
  : undefined;
if (made) say(`sample vault: ${made.counts.calendar_events ?? 0} events`);

// The same candidate read as the repository's, written out bare.
const BARE_EVENTS =
  "SELECT * FROM calendar_events WHERE deleted_at IS NULL AND ((rrule IS NOT NULL AND rrule <> '') " +
  'OR (start_date IS NULL AND start_utc < ? AND CASE WHEN end_utc IS NULL THEN start_utc > ? ELSE end_utc >= ? END) ' +
  'OR (start_date IS NOT NULL AND start_date <= ? AND COALESCE(end_date, start_date) >= ?))';
const BARE_CALENDARS = 'SELECT * FROM calendars WHERE deleted_at IS NULL ORDER BY created_at ASC';
const BARE_DONE =
  'SELECT event_id, occurrence_start FROM event_done WHERE occurrence_start >= ? AND occurrence_start < ?';

async function bare(db: DatabaseClient, from: number, to: number): Promise<number> {
  const f = new Date(from).toISOString();
  const t = new Date(to).toISOString();
  const calendars = await db.query(BARE_CALENDARS);
  const visible = calendars.map((c) => c.id as string);
  const events = await db.query(
    `${BARE_EVENTS} AND calendar_id IN (${visible.map(() => '?').join(', ')}) ORDER BY created_at ASC, id ASC`,
    [t, new Date(from - 3_600_000).toISOString(), f, t.slice(0, 10), f.slice(0, 10), ...visible],
  );
  await db.query(BARE_DONE, [f.slice(0, 10), t]);
  return events.length;
}

async function page(
  repo: CalendarRepository,
  view: CalendarView,
  from: number,
  to: number,
  shown = SHOWN,
): Promise<number> {
  const data = await repo.viewData(from, to);
  const dates = viewDates(view, shown);
  if (view === 'week') timeGridColumns(data.occurrences, dates, SAMPLE_TZ);
  else {
    for (const list of occurrencesByDate(data.occurrences, dates, SAMPLE_TZ).values()) {
      monthDayItems(list);
    }
  }
  return data.occurrences.length;
}

describe.skipIf(!ready)('five-year sample vault: calendar views', () => {
  bench(
    `week and month view data against the bare db_query (${LOADS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const repo = new CalendarRepository(db);
        for (const view of ['week', 'month'] as const) {
          const [from, to] = viewWindow(view, SHOWN, SAMPLE_TZ);
          const run = await interleaved(
            () => page(repo, view, from, to),
            () => bare(db, from, to),
            { rounds: LOADS, warmup: WARMUP },
          );
          say(
            `${view} view ${ms(run.page)} (${run.pageValue} occurrences from ${run.bareValue} ` +
              `events read) vs bare db_query ${ms(run.bare)}: ${verdict(run.ratio, GOAL_RATIO)}`,
          );
        }
        // A new week each load (going back a week at a time): nothing of the window is known yet.
        const tPage: number[] = [];
        const tBare: number[] = [];
        for (let i = 0; i < Math.min(LOADS, 52); i++) {
          const date = addDays(SHOWN, -7 * (i + 1));
          const [from, to] = viewWindow('week', date, SAMPLE_TZ);
          let start = performance.now();
          await bare(db, from, to);
          tBare.push(performance.now() - start);
          start = performance.now();
          await page(repo, 'week', from, to, date);
          tPage.push(performance.now() - start);
        }
        const ratio = median(tPage) / median(tBare);
        say(
          `a new week each load ${ms(median(tPage))} vs bare db_query ${ms(median(tBare))}: ` +
            `${ratio.toFixed(2)}×`,
        );
      } finally {
        await cli.close();
        // The last measurement cleans up: vitest's bench mode runs no afterAll hooks.
        rmSync(home, { recursive: true, force: true });
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
