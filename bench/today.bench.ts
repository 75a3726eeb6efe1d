// The Today page's data on the five-year sample vault: what its cards read through the
// repositories (tasks, habits with their ticks, goals with progress, the day's occurrences and
// done marks, the activity and the latest weight, the month's money) and compute for the day,
// against the same statements replayed as bare db_query calls, with the ratio against the goal
// of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, TODAY_BENCH_LOADS (60) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/today.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { dayStats, localDayBounds } from '../packages/core/src/calendar';
import { monthFirstDay, monthLastDay, todayMoney } from '../packages/core/src/finance';
import { monthGoals } from '../packages/core/src/goals';
import { isScheduled, readSchedule } from '../packages/core/src/habits';
import { inboxTasks, todayTasks } from '../packages/core/src/today';
import { CalendarRepository } from '../ui/data/calendar-repository';
import { DatabaseClient } from '../ui/data/database-client';
import { FinanceRepository } from '../ui/data/finance-repository';
import { GoalRepository } from '../ui/data/goals-repository';
import { HabitRepository } from '../ui/data/habits-repository';
import { HealthRepository } from '../ui/data/health-repository';
import { TaskRepository } from '../ui/data/tasks-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.TODAY_BENCH_LOADS ?? 60);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TODAY = DEFAULT_SHAPE.today;
const ZONE = 'UTC';
const NOON = Date.parse(`${TODAY}T12:00:00Z`);
const MONTH = TODAY.slice(0, 7);

type Args = { sql: string; params: unknown[] };

const say = sayer('today');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-today-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made)
  say(`sample vault: ${made.counts.tasks ?? 0} tasks, ${made.counts.calendar_events ?? 0} events`);

describe.skipIf(!ready)('five-year sample vault: Today page', () => {
  bench(
    `the cards' reads against the bare db_query (${LOADS} rounds)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        // Every db_query a load issues is recorded, so the baseline replays the same statements.
        let recording: Args[] | null = null;
        const db = new DatabaseClient((cmd, args) => {
          if (cmd === 'db_query' && recording) recording.push(args as Args);
          return cli.call(cmd, args);
        });
        const clock = { now: () => NOON };
        const tasks = new TaskRepository(db, { clock });
        const habits = new HabitRepository(db, { clock });
        const goals = new GoalRepository(db, { clock });
        const calendar = new CalendarRepository(db, { clock });
        const health = new HealthRepository(db, { clock });
        const fin = new FinanceRepository(db, { clock });
        const [from, to] = localDayBounds(TODAY, ZONE);

        // Everything the cards show, as the page reads and computes it; returns the rows read.
        const page = async () => {
          const [
            taskList,
            habitList,
            goalData,
            view,
            sums,
            weight,
            categories,
            accounts,
            rates,
            tx,
          ] = await Promise.all([
            tasks.list(NOON),
            habits.load(TODAY),
            goals.load(),
            calendar.viewData(from, to),
            health.activitySums(TODAY),
            health.latestWeight(),
            fin.listCategories(true),
            fin.listAccounts(),
            fin.fxTable(),
            fin.listTransactions({ from: monthFirstDay(MONTH), to: monthLastDay(MONTH) }),
          ]);
          todayTasks(taskList, TODAY, []);
          inboxTasks(taskList);
          habitList.filter((e) =>
            isScheduled(readSchedule(e.habit.schedule_type, e.habit.schedule_json), TODAY),
          );
          monthGoals(
            goalData.goals.filter((g) => g.status === 'active'),
            MONTH,
            ZONE,
          );
          dayStats(view.occurrences, TODAY, ZONE, view.done);
          todayMoney(tx, TODAY, 'RUB', rates);
          void sums;
          void weight;
          return (
            taskList.length +
            goalData.goals.length +
            tx.length +
            categories.length +
            accounts.length
          );
        };

        // The same statements, bare: the first load records them (later loads may read less,
        // once the linked goals' values are stored).
        recording = [];
        await page();
        await goals.lastLog;
        const statements: Args[] = recording;
        recording = null;
        const bareRead = () => Promise.all(statements.map((args) => cli.call('db_query', args)));
        const run = await interleaved(page, bareRead, { rounds: LOADS, warmup: WARMUP });
        say(
          `Today's data on ${TODAY}: page ${ms(run.page)} vs bare db_query ${ms(run.bare)} ` +
            `(${statements.length} statements, ${run.pageValue} rows): ` +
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
