// The Today page's data on the five-year sample vault: what its cards read through the
// repositories (tasks, habits with their ticks, goals with progress, the day's occurrences and
// done marks, the activity and the latest weight, the month's money) and compute for the day,
// against the bare db_query of the same rows, with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, TODAY_BENCH_LOADS (60) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/today.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { dayStats, localDayBounds } from '../packages/core/src/calendar';
import { monthFirstDay, monthLastDay, todayMoney } from '../packages/core/src/finance';
import { monthGoals } from '../packages/core/src/goals';
import { isScheduled, readSchedule, HABIT_HISTORY_DAYS } from '../packages/core/src/habits';
import { addDays } from '../packages/core/src/tasks';
import { inboxTasks, todayTasks } from '../packages/core/src/today';
import { CalendarRepository } from '../ui/data/calendar-repository';
import { DatabaseClient } from '../ui/data/database-client';
import { FinanceRepository } from '../ui/data/finance-repository';
import { GoalRepository } from '../ui/data/goals-repository';
import { HabitRepository } from '../ui/data/habits-repository';
import { HealthRepository } from '../ui/data/health-repository';
import { TaskRepository, DONE_TASKS_LISTED_MS } from '../ui/data/tasks-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';

const LOADS = Number(process.env.TODAY_BENCH_LOADS ?? 60);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TODAY = DEFAULT_SHAPE.today;
const ZONE = 'UTC';
const NOON = Date.parse(`${TODAY}T12:00:00Z`);
const MONTH = TODAY.slice(0, 7);

const say = (line: string) => process.stderr.write(`today: ${line}\n`);
const ms = (x: number) => `${x.toFixed(x < 10 ? 2 : 0)} ms`;

function median(xs: number[]): number {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)]!;
}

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
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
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

        // The same rows, fetched bare.
        const since = new Date(NOON - DONE_TASKS_LISTED_MS).toISOString();
        const bareRead = async () => {
          const [t, , , g, , , , , , , c, a, , x] = await Promise.all([
            db.query(
              "SELECT * FROM tasks WHERE deleted_at IS NULL AND (status = 'open' OR done_at >= ?) ORDER BY created_at, id",
              [since],
            ),
            db.query(
              'SELECT * FROM habits WHERE deleted_at IS NULL AND archived = ? ORDER BY sort ASC',
              [0],
            ),
            db.query('SELECT habit_id, date FROM habit_checks WHERE done = 1 AND date >= ?', [
              addDays(TODAY, -HABIT_HISTORY_DAYS),
            ]),
            db.query('SELECT * FROM goals WHERE deleted_at IS NULL ORDER BY sort ASC'),
            db.query('SELECT * FROM calendars WHERE deleted_at IS NULL ORDER BY created_at ASC'),
            db.query(
              "SELECT * FROM calendar_events WHERE deleted_at IS NULL AND ((rrule IS NOT NULL AND rrule <> '') " +
                'OR (start_date IS NULL AND start_utc < ? AND CASE WHEN end_utc IS NULL THEN start_utc > ? ELSE end_utc >= ? END) ' +
                'OR (start_date IS NOT NULL AND start_date <= ? AND COALESCE(end_date, start_date) >= ?)) ORDER BY created_at ASC, id ASC',
              [
                new Date(to).toISOString(),
                new Date(from - 3_600_000).toISOString(),
                new Date(from).toISOString(),
                new Date(to).toISOString().slice(0, 10),
                new Date(from).toISOString().slice(0, 10),
              ],
            ),
            db.query(
              'SELECT event_id, occurrence_start FROM event_done WHERE occurrence_start >= ? AND occurrence_start < ?',
              [new Date(from).toISOString().slice(0, 10), new Date(to).toISOString()],
            ),
            db.query(
              'SELECT COALESCE(SUM(kcal), 0) AS kcal, COALESCE(SUM(distance_m), 0) AS distance_m FROM health_activity WHERE deleted_at IS NULL AND date = ?',
              [TODAY],
            ),
            db.query('SELECT id, date, kg FROM health_weight ORDER BY date DESC LIMIT 1'),
            db.query('SELECT 1'),
            db.query('SELECT * FROM fin_categories WHERE deleted_at IS NULL ORDER BY sort ASC'),
            db.query(
              'SELECT id, name, currency, archived, sort FROM fin_accounts WHERE deleted_at IS NULL ORDER BY sort, created_at, id',
            ),
            db.query("SELECT date, quote, rate FROM fx_rates WHERE base = 'USD'"),
            db.query(
              'SELECT * FROM fin_transactions WHERE deleted_at IS NULL AND date >= ? AND date <= ? ORDER BY date DESC, created_at DESC, id DESC',
              [monthFirstDay(MONTH), monthLastDay(MONTH)],
            ),
          ]);
          return t.length + g.length + x.length + c.length + a.length;
        };

        const timed = async <T>(read: () => Promise<T>): Promise<[T, number]> => {
          const start = performance.now();
          const value = await read();
          return [value, performance.now() - start];
        };
        const bare: number[] = [];
        const loaded: number[] = [];
        let rows = 0;
        // Interleaved, each first in turn, so drift of the machine falls on both alike.
        for (let i = 0; i < LOADS + WARMUP; i++) {
          const bareFirst = i % 2 === 0;
          const first = bareFirst ? await timed(bareRead) : null;
          const [n, tPage] = await timed(page);
          const [m, tBare] = first ?? (await timed(bareRead));
          if (n !== m) throw new Error(`the two reads disagree (${n} vs ${m})`);
          rows = n;
          if (i < WARMUP) continue;
          bare.push(tBare);
          loaded.push(tPage);
        }
        const ratio = median(loaded) / median(bare);
        say(
          `Today's data on ${TODAY}: page ${ms(median(loaded))} vs bare db_query ${ms(median(bare))} ` +
            `(${rows} rows): ${ratio.toFixed(2)}× ` +
            `(goal ≤ ${GOAL_RATIO}×${ratio <= GOAL_RATIO ? ', met' : ', NOT met'})`,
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
