// The habits page on the five-year sample vault: the habits query (the habits, their ticks of
// the last 371 days, streak, freeze, come-back hint, 30-day rate) plus what every card draws
// from it (badges and the 53-week grid), against the bare db_query reads of the same habits
// and ticks, with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, HABITS_BENCH_LOADS (200) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/habits.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { habitBadges, habitGrid, HABIT_HISTORY_DAYS, readSchedule } from '@core/habits';
import { addDays } from '@core/tasks';
import { DatabaseClient } from '../ui/data/database-client';
import { HabitRepository } from '../ui/data/habits-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.HABITS_BENCH_LOADS ?? 200);
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
/** The last day of the sample history: the page is measured as it looks on that day. */
const TODAY = DEFAULT_SHAPE.today;
const SINCE = addDays(TODAY, -HABIT_HISTORY_DAYS);
const BARE_HABITS =
  'SELECT * FROM habits WHERE deleted_at IS NULL AND archived = 0 ORDER BY sort ASC, id ASC';
const BARE_TICKS = 'SELECT habit_id, date FROM habit_checks WHERE done = 1 AND date >= ?';

const say = sayer('habits');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-habits-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE, today: TODAY }) : undefined;
const env = homeEnv(home);

describe.skipIf(!ready)('five-year sample vault: habits page', () => {
  bench(
    `habits page (query, badges, year grids) against the bare reads (${LOADS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), env);
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const habits = new HabitRepository(db);
        const bareRead = () =>
          Promise.all([db.query(BARE_HABITS), db.query<{ habit_id: string }>(BARE_TICKS, [SINCE])]);
        // Everything the page computes before React draws it.
        const pageRead = async () => {
          const entries = await habits.load(TODAY);
          let cells = 0;
          for (const { habit, ticks, stats } of entries) {
            habitBadges(habit, stats, ticks, TODAY);
            const grid = habitGrid(
              readSchedule(habit.schedule_type, habit.schedule_json),
              ticks,
              TODAY,
            );
            cells += grid.length * 7;
          }
          return { entries, cells };
        };
        const run = await interleaved(pageRead, bareRead, {
          rounds: LOADS,
          warmup: 20,
          check: (data, [rows, ticks]) => {
            if (data.entries.length !== rows.length) throw new Error('the two reads disagree');
            const pageTicks = data.entries.reduce((s, e) => s + e.ticks.size, 0);
            const own = new Set(rows.map((r) => (r as { id: string }).id));
            if (pageTicks !== ticks.filter((t) => own.has(t.habit_id)).length) {
              throw new Error('the two reads disagree on ticks');
            }
          },
        });
        const [rows, ticks] = run.bareValue;
        const shown = `${rows.length} habits, ${ticks.length} ticks, ${run.pageValue.cells} grid cells`;
        say(
          `habits page ${ms(run.page)} vs bare db_query ${ms(run.bare)} (${shown}): ` +
            verdict(run.ratio, GOAL_RATIO),
        );
      } finally {
        await cli.close();
        // vitest's bench mode runs no afterAll hooks.
        rmSync(home, { recursive: true, force: true });
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
