// The business page's data on the five-year sample vault: one business's page (categories,
// records, experiments, journal, then the month cards and the twelve months) and the combined
// view of every business (all records and the rates, converted), each against the bare db_query
// of the same rows, with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, BUSINESS_BENCH_LOADS (60) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/business.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { combineRecords, monthView, twelveMonths } from '../packages/core/src/business';
import { BusinessRepository } from '../ui/data/business-repository';
import { DatabaseClient } from '../ui/data/database-client';
import { FinanceRepository } from '../ui/data/finance-repository';
import { loadBusiness, loadCombined } from '../ui/sections/business/business-loads';
import { interleaved, ms, sameCount, sayer, verdict } from './interleaved';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';

const LOADS = Number(process.env.BUSINESS_BENCH_LOADS ?? 60);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const MONTH = DEFAULT_SHAPE.today.slice(0, 7);

// The rows the page reads, as bare SQL.
const BARE_BUSINESS = [
  'SELECT * FROM business_cost_categories WHERE deleted_at IS NULL AND business_id = ?',
  'SELECT * FROM business_records WHERE deleted_at IS NULL AND business_id = ?',
  'SELECT * FROM business_experiments WHERE deleted_at IS NULL AND business_id = ?',
  "SELECT * FROM journal_entries WHERE deleted_at IS NULL AND owner_type = 'business' AND owner_id = ?",
];
const BARE_ALL_RECORDS = 'SELECT * FROM business_records WHERE deleted_at IS NULL';
const BARE_RATES = "SELECT date, quote, rate FROM fx_rates WHERE base = 'USD'";

const say = sayer('business');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-business-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made) {
  say(
    `sample vault: ${made.counts.businesses ?? 0} businesses, ` +
      `${made.counts.business_records ?? 0} records`,
  );
}

interface Case {
  name: string;
  /** The page's read and computation; returns how many rows it read. */
  page: () => Promise<number>;
  /** The same rows through bare db_query; returns how many. */
  bare: () => Promise<number>;
}

describe.skipIf(!ready)('five-year sample vault: business page', () => {
  bench(
    `one business and all businesses against the bare db_query (${LOADS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const repo = new BusinessRepository(db);
        const fin = new FinanceRepository(db);
        const businesses = await repo.list();
        const first = businesses[0];
        if (!first) throw new Error('the sample vault has no business');
        const count = (lists: readonly (readonly unknown[])[]) =>
          lists.reduce((n, l) => n + l.length, 0);
        const cases: Case[] = [
          {
            name: `one business, ${MONTH}`,
            page: async () => {
              const d = await loadBusiness(repo, first.id);
              monthView(d.records, MONTH);
              twelveMonths(d.records, MONTH);
              return count([d.categories, d.records, d.experiments, d.journal]);
            },
            bare: async () =>
              count(await Promise.all(BARE_BUSINESS.map((sql) => db.query(sql, [first.id])))),
          },
          {
            name: `all businesses in RUB, ${MONTH}`,
            page: async () => {
              const { records, rates } = await loadCombined(repo, fin);
              const converted = combineRecords(records, businesses, 'RUB', rates).records;
              monthView(converted, MONTH);
              twelveMonths(converted, MONTH);
              return records.length;
            },
            bare: async () => {
              const [records] = await Promise.all([
                db.query(BARE_ALL_RECORDS),
                db.query(BARE_RATES),
              ]);
              return records.length;
            },
          },
        ];
        for (const c of cases) {
          const run = await interleaved(c.page, c.bare, {
            rounds: LOADS,
            warmup: WARMUP,
            check: sameCount(c.name),
          });
          say(
            `${c.name}: page ${ms(run.page)} vs bare db_query ${ms(run.bare)} ` +
              `(${run.pageValue} rows): ${verdict(run.ratio, GOAL_RATIO)}`,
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
