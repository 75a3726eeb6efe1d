// Import of a bank statement workbook (bench/statement-xlsx.ts, 10 000 lines by default):
// - parse and key: the file read as the import screen reads it (StatementImport.read, jsdom's
//   DOMParser standing in for the page's), the lines read with the detected columns and every
//   line's key; its time and the peak heap above a collected baseline (the heap just before each
//   collection during the parse and at its end, from v8.GCProfiler; gc exposed at run time);
// - write: StatementImport.run into the five-year sample vault (the key lookup, the plan and the
//   one db_batch) against a bare db_batch of the same rows, with the ratio against the goal of 2×.
// IMPORT_BENCH_LINES, IMPORT_BENCH_PARSE_ROUNDS (2), IMPORT_BENCH_ROUNDS (3, write) and
// SAMPLE_BENCH_SCALE (1) shrink it for a quick look.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/finance-import.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import v8 from 'node:v8';
import vm from 'node:vm';
import { bench, describe } from 'vitest';
import { importKey, readStatementLines, type XmlParser } from '../packages/core/src/finance';
import { DatabaseClient, type Invoke, type Statement } from '../ui/data/database-client';
import { StatementImport } from '../ui/data/finance-import';
import { FinanceRepository, TRANSACTIONS_PER_INSERT } from '../ui/data/finance-repository';
import { RecurringRepository } from '../ui/data/finance-recurring-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { statementWorkbook } from './statement-xlsx';

const LINES = Number(process.env.IMPORT_BENCH_LINES ?? 10_000);
const ROUNDS = Number(process.env.IMPORT_BENCH_ROUNDS ?? 3);
// Under jsdom a read of 10 000 lines takes most of a minute.
const PARSE_ROUNDS = Number(process.env.IMPORT_BENCH_PARSE_ROUNDS ?? 2);
const WARMUP = 1;
const GOAL_RATIO = 2;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const COLUMNS = [
  'id',
  'kind',
  'amount_minor',
  'currency',
  'date',
  'category_id',
  'account_id',
  'comment',
  'origin',
  'origin_ref',
  'created_at',
  'updated_at',
];

const say = (line: string) => process.stderr.write(`finance import: ${line}\n`);
const ms = (x: number) => `${x.toFixed(x < 10 ? 2 : 0)} ms`;
const mb = (bytes: number) => `${(bytes / 1048576).toFixed(1)} MB`;

function median(xs: number[]): number {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)]!;
}

// A collection before each measurement, so the baseline holds only what stays alive.
v8.setFlagsFromString('--expose-gc');
const collect = vm.runInNewContext('gc') as () => void;
const usedHeap = () => v8.getHeapStatistics().used_heap_size;

/** Runs `work` and gives its time and the highest heap above the collected baseline. */
function measured<T>(work: () => T): { value: T; ms: number; peak: number } {
  collect();
  const base = usedHeap();
  const profiler = new v8.GCProfiler();
  profiler.start();
  const start = performance.now();
  const value = work();
  const took = performance.now() - start;
  const end = usedHeap();
  const { statistics } = profiler.stop();
  // Between collections the heap only grows: its peaks are just before one and at the end.
  const peak = Math.max(end, ...statistics.map((s) => s.beforeGC.heapStatistics.usedHeapSize));
  return { value, ms: took, peak: peak - base };
}

// jsdom stands in for the page's DOMParser, as in the reader's tests; it has no type package.
const jsdomName = 'jsdom';
const { JSDOM } = (await import(jsdomName)) as {
  JSDOM: new (html: string) => { window: { DOMParser: typeof DOMParser } };
};
const { DOMParser: JsdomParser } = new JSDOM('').window;
const parseXml: XmlParser = (xml) => new JsdomParser().parseFromString(xml, 'application/xml');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const workbook = statementWorkbook(LINES, DEFAULT_SHAPE.today);
say(`workbook: ${LINES} lines, ${mb(workbook.bytes.length)} zipped`);

describe('statement workbook: parse and key', () => {
  bench(
    `read, lines and keys of ${LINES} lines (${PARSE_ROUNDS} rounds)`,
    // Async, so the bench runner does not call it once more to find out.
    async () => {
      // Only read() of the import is used: it touches no database.
      const imports = new StatementImport(
        null as unknown as DatabaseClient,
        null as unknown as FinanceRepository,
        null as unknown as RecurringRepository,
        parseXml,
      );
      const read: number[] = [];
      const keyed: number[] = [];
      const peaks: number[] = [];
      for (let i = 0; i < PARSE_ROUNDS; i++) {
        let readMs = 0;
        const run = measured(() => {
          const start = performance.now();
          const file = imports.read('statement.xlsx', workbook.bytes);
          readMs = performance.now() - start;
          const { headerRow, map } = file.detected;
          const { lines, rejected } = readStatementLines(file.rows, headerRow, map);
          return { lines, rejected, keys: lines.map(importKey) };
        });
        const { lines, rejected, keys } = run.value;
        if (lines.length !== LINES || rejected.length > 0 || new Set(keys).size !== LINES) {
          throw new Error(
            `read ${lines.length} lines, ${rejected.length} refused, ${new Set(keys).size} keys`,
          );
        }
        read.push(readMs);
        keyed.push(run.ms);
        peaks.push(run.peak);
      }
      say(
        `parse and key ${ms(median(keyed))} median (of which the workbook read ${ms(median(read))}), ` +
          `peak heap ${mb(Math.max(...peaks))} above the baseline ` +
          `(${peaks.map((p) => (p / 1048576).toFixed(0)).join(', ')} MB; jsdom's DOMParser)`,
      );
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});

describe.skipIf(!ready)('statement workbook: write into the five-year sample vault', () => {
  bench(
    `StatementImport.run against the bare db_batch (${ROUNDS} rounds each)`,
    async () => {
      const home = mkdtempSync(join(tmpdir(), 'ombrelune-import-bench-'));
      try {
        const made = await createSampleVault({ home, scale: SCALE });
        say(`sample vault: ${made.counts.fin_transactions ?? 0} transactions`);
        const cli = startBridge(defaultBridgeCli(), homeEnv(home));
        try {
          await cli.call('db_open', { googleSub: made.googleSub });
          let batchMs = 0;
          const call: Invoke = async (cmd, args) => {
            const start = performance.now();
            try {
              return await cli.call(cmd, args);
            } finally {
              if (cmd === 'db_batch') batchMs += performance.now() - start;
            }
          };
          const db = new DatabaseClient(call);
          const fin = new FinanceRepository(db);
          const imports = new StatementImport(db, fin, new RecurringRepository(db, fin), parseXml);
          await fin.ensureDefaults('RUB');
          const file = imports.read('statement.xlsx', workbook.bytes);
          const { headerRow, map } = file.detected;

          // The bare write: the rows the import plans, as plain INSERTs in the same chunks.
          const { plan } = await imports.preview(file.rows, headerRow, map, 'RUB');
          if (plan.add.length !== LINES) throw new Error(`${plan.add.length} lines to add`);
          const now = fin.now();
          const row = `(${COLUMNS.map(() => '?').join(', ')})`;
          const bareStatements: Statement[] = [];
          for (let i = 0; i < plan.add.length; i += TRANSACTIONS_PER_INSERT) {
            const chunk = plan.add.slice(i, i + TRANSACTIONS_PER_INSERT);
            bareStatements.push({
              sql: `INSERT INTO fin_transactions (${COLUMNS.join(', ')}) VALUES ${chunk.map(() => row).join(', ')}`,
              params: chunk.flatMap((p) => [
                fin.newId(),
                p.line.kind,
                p.amount_minor,
                p.currency,
                p.line.date,
                p.category_id,
                null,
                p.line.description || null,
                'manual',
                p.key,
                now,
                now,
              ]),
            });
          }

          // Each write goes into the same vault: what a round added is removed before the next.
          const top =
            (
              await db.query<{ top: number }>(
                'SELECT COALESCE(MAX(rowid), 0) AS top FROM fin_transactions',
              )
            )[0]?.top ?? 0;
          const added = async () =>
            (
              await db.query<{ n: number }>(
                'SELECT COUNT(*) AS n FROM fin_transactions WHERE rowid > ?',
                [top],
              )
            )[0]!.n;
          const clear = () => db.execute('DELETE FROM fin_transactions WHERE rowid > ?', [top]);
          const importRound = async () => {
            await clear();
            batchMs = 0;
            const start = performance.now();
            const result = await imports.run(file.rows, headerRow, map, 'RUB');
            const took = performance.now() - start;
            if (result.added !== LINES || (await added()) !== LINES) {
              throw new Error(`the import added ${result.added}`);
            }
            return [took, batchMs] as const;
          };
          const bareRound = async () => {
            await clear();
            const start = performance.now();
            await db.batch(bareStatements);
            const took = performance.now() - start;
            if ((await added()) !== LINES) throw new Error('the bare write added too few');
            return took;
          };

          const bare: number[] = [];
          const run: number[] = [];
          const runBatch: number[] = [];
          // Interleaved, each first in turn, so drift of the machine falls on both alike.
          for (let i = 0; i < ROUNDS + WARMUP; i++) {
            const bareFirst = i % 2 === 0;
            const first = bareFirst ? await bareRound() : null;
            const [tRun, tBatch] = await importRound();
            const tBare = first ?? (await bareRound());
            if (i < WARMUP) continue;
            bare.push(tBare);
            run.push(tRun);
            runBatch.push(tBatch);
          }
          await clear();
          const ratio = median(run) / median(bare);
          say(
            `import write ${ms(median(run))} (its db_batch ${ms(median(runBatch))}) vs bare db_batch ` +
              `${ms(median(bare))} of ${LINES} rows: ${ratio.toFixed(2)}× ` +
              `(goal ≤ ${GOAL_RATIO}×${ratio <= GOAL_RATIO ? ', met' : ', NOT met'})`,
          );
        } finally {
          await cli.close();
        }
      } finally {
        // vitest's bench mode runs no afterAll hooks.
        rmSync(home, { recursive: true, force: true });
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
