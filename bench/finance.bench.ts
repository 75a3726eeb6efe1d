// The finance page's data on the five-year sample vault: the monthly report (this month and the
// one before, the categories and the rates, then the report) and the twelve-month dynamics, each
// against the bare db_query of the same rows, with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, FINANCE_BENCH_LOADS (60) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/finance.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import {
  addMonths,
  monthFirstDay,
  monthLastDay,
  monthlyDynamics,
  monthReport,
  parentMapping,
} from '../packages/core/src/finance';
import { DatabaseClient } from '../ui/data/database-client';
import { FinanceRepository } from '../ui/data/finance-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sameCount, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.FINANCE_BENCH_LOADS ?? 60);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const MONTH = DEFAULT_SHAPE.today.slice(0, 7);
// The report of the last whole month: the current one has only begun on the sample's today.
const REPORT_MONTH = addMonths(MONTH, -1);

// The rows the page reads, as bare SQL: the transactions of the period, every category, every rate.
const BARE_TRANSACTIONS =
  'SELECT * FROM fin_transactions WHERE deleted_at IS NULL AND date >= ? AND date <= ? ORDER BY date DESC, created_at DESC, id DESC';
const BARE_CATEGORIES = 'SELECT * FROM fin_categories WHERE deleted_at IS NULL ORDER BY sort ASC';
const BARE_RATES = "SELECT date, quote, rate FROM fx_rates WHERE base = 'USD'";

const say = sayer('finance');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-finance-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made) say(`sample vault: ${made.counts.fin_transactions ?? 0} transactions`);

interface Case {
  name: string;
  first: string;
  last: string;
  /** The page's read and computation; returns how many transactions it read. */
  page: (fin: FinanceRepository) => Promise<number>;
}

const CASES: Case[] = [
  {
    name: `monthly report of ${REPORT_MONTH}`,
    first: addMonths(REPORT_MONTH, -1),
    last: REPORT_MONTH,
    page: async (fin) => {
      const [tx, categories, rates] = await Promise.all([
        fin.listTransactions({
          from: monthFirstDay(addMonths(REPORT_MONTH, -1)),
          to: monthLastDay(REPORT_MONTH),
        }),
        fin.listCategories(true),
        fin.fxTable(),
      ]);
      monthReport(tx, REPORT_MONTH, 'RUB', rates, parentMapping(categories));
      return tx.length;
    },
  },
  {
    name: `twelve months ending ${MONTH}`,
    first: addMonths(MONTH, -11),
    last: MONTH,
    page: async (fin) => {
      const [tx, , rates] = await Promise.all([
        fin.listTransactions({
          from: monthFirstDay(addMonths(MONTH, -11)),
          to: monthLastDay(MONTH),
        }),
        fin.listCategories(true),
        fin.fxTable(),
      ]);
      monthlyDynamics(tx, MONTH, 'RUB', rates);
      return tx.length;
    },
  },
];

describe.skipIf(!ready)('five-year sample vault: finance page', () => {
  bench(
    `report and dynamics against the bare db_query (${LOADS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const fin = new FinanceRepository(db);
        for (const c of CASES) {
          const bareRead = () =>
            Promise.all([
              db.query(BARE_TRANSACTIONS, [monthFirstDay(c.first), monthLastDay(c.last)]),
              db.query(BARE_CATEGORIES),
              db.query(BARE_RATES),
            ]).then(([tx]) => tx.length);
          const run = await interleaved(() => c.page(fin), bareRead, {
            rounds: LOADS,
            warmup: WARMUP,
            check: sameCount(c.name),
          });
          say(
            `${c.name}: page ${ms(run.page)} vs bare db_query ${ms(run.bare)} ` +
              `(${run.pageValue} transactions, all categories and rates): ` +
              verdict(run.ratio, GOAL_RATIO),
          );
        }
      } finally {
        await cli.close();
        // vitest's bench mode runs no afterAll hooks.
        rmSync(home, { recursive: true, force: true });
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
