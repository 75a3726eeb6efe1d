// The goals page on the five-year sample vault: every goal's progress (the special types from
// their values, milestones and habit ticks, the linked goals refreshed from health and business,
// the history write) against the bare db_query of the same rows, with the ratio against the
// goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, GOAL_BENCH_LOADS (60) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/goal-progress.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import {
  goalPeriod,
  monthPeriod,
  parseLinkedMetric,
  refreshedGoals,
} from '../packages/core/src/goals';
import { DatabaseClient } from '../ui/data/database-client';
import { GoalMetricReader } from '../ui/data/goal-metrics';
import { GoalRepository } from '../ui/data/goals-repository';
import type { SqlParam } from '../ui/data/sql';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.GOAL_BENCH_LOADS ?? 60);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const NOW = Date.parse(`${DEFAULT_SHAPE.today}T12:00:00.000Z`);

const say = sayer('goal progress');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-goal-progress-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made)
  say(
    `sample vault: ${made.counts.goals ?? 0} goals, ${made.counts.habit_checks ?? 0} habit ticks`,
  );

describe.skipIf(!ready)('five-year sample vault: goals page with progress', () => {
  bench(
    `every goal's progress against the bare db_query (${LOADS} rounds)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const goals = new GoalRepository(db, {
          clock: { now: () => NOW },
          metrics: new GoalMetricReader(db),
        });
        // The first query writes what moved since the vault was made; the rounds then measure
        // the page as it is opened again and again.
        await goals.load();
        await goals.lastLog;
        const { today, zone } = await goals.localDay();
        const listed = await goals.list();

        // The rows the page reads, as bare SQL.
        const bare: { sql: string; params?: SqlParam[] }[] = [
          { sql: "SELECT value FROM settings WHERE key = 'user.tz'" },
          { sql: 'SELECT * FROM goals WHERE deleted_at IS NULL ORDER BY sort ASC' },
          { sql: 'SELECT goal_id, value FROM goal_values WHERE deleted_at IS NULL' },
          { sql: 'SELECT goal_id, done FROM goal_milestones WHERE deleted_at IS NULL' },
          {
            sql:
              'SELECT h.goal_id AS goal_id, c.date AS date, g.created_at AS goal_created_at ' +
              'FROM habit_checks c JOIN habits h ON h.id = c.habit_id JOIN goals g ON g.id = h.goal_id ' +
              'WHERE c.done = 1 AND h.deleted_at IS NULL AND h.goal_id IS NOT NULL',
          },
          {
            sql: `SELECT l.goal_id AS goal_id, l.progress AS progress FROM goal_progress_log l
                    JOIN (SELECT goal_id, MAX(date) AS date FROM goal_progress_log GROUP BY goal_id) m
                      ON m.goal_id = l.goal_id AND m.date = l.date`,
          },
        ];
        const kinds = new Map<string, number>();
        for (const g of refreshedGoals(listed)) {
          const metric = parseLinkedMetric(g.linked_metric);
          if (!metric) continue;
          kinds.set(metric.kind, (kinds.get(metric.kind) ?? 0) + 1);
          if (metric.kind === 'weight') {
            bare.push({ sql: 'SELECT id, date, kg FROM health_weight ORDER BY date DESC LIMIT 1' });
          } else if (metric.kind === 'business_revenue' || metric.kind === 'business_profit') {
            const months = monthPeriod(goalPeriod(g, today, zone));
            bare.push(
              {
                sql: 'SELECT * FROM businesses WHERE id = ? AND deleted_at IS NULL',
                params: [metric.id],
              },
              {
                sql: 'SELECT * FROM business_records WHERE business_id = ? AND deleted_at IS NULL AND month >= ? AND month <= ?',
                params: [metric.id, months.from, months.to],
              },
            );
          }
        }
        say(
          `${listed.length} goals, active linked: ${[...kinds].map(([k, n]) => `${k} ${n}`).join(', ') || 'none'}`,
        );

        const bareRead = () => Promise.all(bare.map((s) => db.query(s.sql, s.params ?? [])));
        const pageRead = async () => {
          const data = await goals.load();
          await goals.lastLog;
          return data;
        };
        const run = await interleaved(pageRead, bareRead, { rounds: LOADS, warmup: WARMUP });
        say(
          `goals page ${ms(run.page)} vs bare db_query ${ms(run.bare)} ` +
            `(${bare.length} statements): ${verdict(run.ratio, GOAL_RATIO)}`,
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
