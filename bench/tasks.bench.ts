// The tasks page's data on the five-year sample vault (about ten thousand tasks): the page's
// load (TaskRepository.list, grouping and the order within groups, the area chips) against the
// bare db_query of the same rows, with the ratio against the goal of 1.5×. Measured twice: as
// the page reads on the vault's last day (open tasks and those done in the last 14 days), and
// over every task, so grouping and sorting carry the full ten thousand.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, SAMPLE_BENCH_LOADS (100) sets the rounds of
// the page load, TASKS_BENCH_FULL_LOADS (20) those over every task.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/tasks.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { areaChips, groupTasks, type Task } from '@core/tasks';
import { DatabaseClient } from '../ui/data/database-client';
import { DONE_TASKS_LISTED_MS, TaskRepository } from '../ui/data/tasks-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, median, ms, sameCount, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.SAMPLE_BENCH_LOADS ?? 100);
const FULL_LOADS = Number(process.env.TASKS_BENCH_FULL_LOADS ?? 20);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TODAY = DEFAULT_SHAPE.today;
const NOW = new Date(`${TODAY}T12:00:00Z`);
const LISTED =
  "SELECT * FROM tasks WHERE deleted_at IS NULL AND (status = 'open' OR done_at >= ?) ORDER BY created_at, id";
const EVERY = 'SELECT * FROM tasks WHERE deleted_at IS NULL ORDER BY created_at, id';

const say = sayer('tasks');

/** What the page computes from the listed rows. */
function pageData(tasks: readonly Task[]) {
  return { groups: groupTasks(tasks, TODAY), chips: areaChips(tasks) };
}

/** Page load against the bare read of the same rows. */
async function compare(
  label: string,
  rounds: number,
  page: () => Promise<number>,
  bare: () => Promise<number>,
): Promise<void> {
  const run = await interleaved(page, bare, { rounds, warmup: WARMUP, check: sameCount(label) });
  say(
    `${label}: ${ms(run.page)} vs bare db_query ${ms(run.bare)} of ${run.bareValue} tasks: ` +
      verdict(run.ratio, GOAL_RATIO),
  );
}

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-tasks-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made) say(`sample vault with ${made.counts.tasks ?? 0} task rows`);

describe.skipIf(!ready)('tasks page on the five-year sample vault', () => {
  bench(
    `tasks page data against the bare db_query (${LOADS} and ${FULL_LOADS} rounds)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const tasks = new TaskRepository(db);
        const since = new Date(NOW.getTime() - DONE_TASKS_LISTED_MS).toISOString();
        const count = (data: ReturnType<typeof pageData>) =>
          Object.values(data.groups).reduce((n, g) => n + g.length, 0);

        await compare(
          'page load (list of the last 14 days, group, sort, chips)',
          LOADS,
          async () => count(pageData(await tasks.list(NOW))),
          async () => (await db.query(LISTED, [since])).length,
        );
        await compare(
          'every task (read, group, sort, chips)',
          FULL_LOADS,
          async () => count(pageData(await db.query<Task>(EVERY))),
          async () => (await db.query(EVERY)).length,
        );
        // The page's own work apart from the read, over every task.
        const every = await db.query<Task>(EVERY);
        const work: number[] = [];
        for (let i = 0; i < FULL_LOADS + WARMUP; i++) {
          const start = performance.now();
          pageData(every);
          if (i >= WARMUP) work.push(performance.now() - start);
        }
        say(`grouping, sorting and chips alone over ${every.length} tasks: ${ms(median(work))}`);
      } finally {
        await cli.close();
        // vitest's bench mode runs no afterAll hooks.
        rmSync(home, { recursive: true, force: true });
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
