// Applying an inbox of 1 000 mixed bot entries (expenses and incomes, meals with and without
// calories, water, pressure, workouts, moods and tasks) on the five-year sample vault: every
// sealed item opened with the device key, then all of them written as a drain does (look-ups read
// once, one batch), against the bare db_batch that inserts the very rows it wrote. Prints the
// ratios against the goal of 1.5×, with the opening of the boxes and without it, and each round.
// The heap is collected before each timed part, so neither side pays for the garbage the bench
// itself leaves (sealing the boxes, reading the written rows back).
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, BOT_BENCH_ROUNDS (5) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/bot-inbox.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import sodium from 'libsodium-wrappers';
import { bench, describe } from 'vitest';
import { decodeInboxPayload, type OpenedItem } from '../packages/core/src/bot';
import { BotInboxStore } from '../ui/data/bot-inbox';
import { DatabaseClient, type Statement } from '../ui/data/database-client';
import { DiaryRepository } from '../ui/data/diary-repository';
import { FinanceRepository } from '../ui/data/finance-repository';
import { HabitRepository } from '../ui/data/habits-repository';
import { HealthBotEntries } from '../ui/data/health-bot';
import { FoodRepository } from '../ui/data/health-food-repository';
import { HealthRepository } from '../ui/data/health-repository';
import { TaskRepository } from '../ui/data/tasks-repository';
import { DeviceKeys } from '../ui/service/bot/device-key';
import { RepositoryInboxTargets } from '../ui/service/bot/inbox-targets';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';

const ITEMS = 1000;
const ROUNDS = Number(process.env.BOT_BENCH_ROUNDS ?? 5);
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TABLES = [
  'fin_transactions',
  'health_food',
  'health_water',
  'health_vitals',
  'health_activity',
  'diary_entries',
  'tasks',
] as const;

const say = (line: string) => process.stderr.write(`bot inbox: ${line}\n`);
const ms = (x: number) => `${x.toFixed(x < 10 ? 2 : 0)} ms`;

setFlagsFromString('--expose-gc');
const collect = runInNewContext('gc') as (() => void) | undefined;

function median(xs: number[]): number {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)]!;
}

/** The payload of the i-th item of a round, dated within the sample's last week. */
function payload(i: number): { type: string; body: Record<string, unknown> } {
  const date = `2026-11-${String(24 + (i % 7)).padStart(2, '0')}`;
  const entry = (e: Record<string, unknown>) => ({
    type: 'entry',
    body: { date, entry: e, hour: 8 + (i % 12) },
  });
  switch (i % 10) {
    case 0:
    case 1:
      return entry({ kind: 'expense', amount: String(100 + i), comment: `кофе ${i}` });
    case 2:
      return entry({ kind: 'income', amount: String(5000 + i), currency: 'RUB' });
    case 3:
      return entry({ kind: 'food', name: `Обед ${i}`, kcal: 400 + (i % 300), grams: 250 });
    case 4:
      return entry({ kind: 'food', name: 'гречка', kcal: null, grams: 200 });
    case 5:
      return entry({ kind: 'water', ml: 250 });
    case 6:
      return entry({ kind: 'vitals', systolic: 118 + (i % 20), diastolic: 76, pulse: 64 });
    case 7:
      return entry({ kind: 'activity', name: 'бег', distance_m: 5000, minutes: 30 });
    case 8:
      return { type: 'mood', body: { date, score: 1 + (i % 5) } };
    default:
      return entry({ kind: 'task', text: `Позвонить ${i} завтра` });
  }
}

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-bot-inbox-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made) say(`sample vault of ${DEFAULT_SHAPE.years} years at scale ${SCALE}`);

describe.skipIf(!ready)('five-year sample vault: bot inbox', () => {
  bench(
    `apply ${ITEMS} mixed entries against the bare db_batch of their rows (${ROUNDS} rounds)`,
    async () => {
      await sodium.ready;
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        let kept: string | null = null;
        const keys = new DeviceKeys({
          get: async () => kept,
          set: async (text) => void (kept = text),
        });
        const pk = sodium.from_base64((await keys.keyPair()).pk, sodium.base64_variants.ORIGINAL);
        const health = new HealthRepository(db);
        const food = new FoodRepository(db);
        const diary = new DiaryRepository(db);
        const habits = new HabitRepository(db);
        const tasks = new TaskRepository(db);
        const finance = new FinanceRepository(db);
        const targets = new RepositoryInboxTargets({
          diary,
          habits,
          tasks,
          entries: new HealthBotEntries(db, health, food, finance),
          batch: new BotInboxStore(db, { diary, tasks, habits, finance, health, food }),
        });

        const applied: number[] = [];
        const written: number[] = [];
        const bare: number[] = [];
        let rows = 0;
        // The first round also makes the finance defaults and the workout kinds: not counted.
        for (let round = 0; round <= ROUNDS; round++) {
          const items = Array.from({ length: ITEMS }, (_, i) => {
            const { type, body } = payload(i);
            const sealed = sodium.crypto_box_seal(JSON.stringify(body), pk);
            return {
              id: `bench-${round}-${i}`,
              type,
              sealed: sodium.to_base64(sealed, sodium.base64_variants.ORIGINAL),
            };
          });
          collect?.();
          const start = performance.now();
          const texts = await keys.openAll(items.map((item) => item.sealed));
          const opened: OpenedItem[] = items.map((item, i) => {
            const text = texts[i];
            if (typeof text !== 'string') throw new Error(`${item.id} did not open`);
            return { ref: item.id, action: decodeInboxPayload(item.type, text) };
          });
          const writeStart = performance.now();
          const results = await targets.applyAll(opened, 'RUB');
          const end = performance.now();
          const failed = results.find((r) => !r.ok);
          if (failed) throw new Error(`${failed.ref} was not written`);
          const tApply = end - start;
          const tWrite = end - writeStart;

          // The rows it wrote, taken out and inserted again in one bare batch.
          const ids = items.map((i) => i.id);
          const marks = ids.map(() => '?').join(',');
          const statements: Statement[] = [];
          const removals: Statement[] = [];
          for (const table of TABLES) {
            const written = await db.query<Record<string, unknown>>(
              `SELECT * FROM ${table} WHERE origin_ref IN (${marks})`,
              ids,
            );
            for (const row of written) {
              const cols = Object.keys(row);
              statements.push({
                sql: `INSERT INTO ${table} (${cols.join(', ')}) VALUES (${cols.map(() => '?').join(', ')})`,
                params: cols.map((c) => row[c] as string | number | null),
              });
            }
            removals.push({
              sql: `DELETE FROM ${table} WHERE origin_ref IN (${marks})`,
              params: ids,
            });
          }
          if (statements.length !== ITEMS) {
            throw new Error(`${ITEMS} entries wrote ${statements.length} rows`);
          }
          await db.batch(removals);
          collect?.();
          const bareStart = performance.now();
          await db.batch(statements);
          const tBare = performance.now() - bareStart;
          rows = statements.length;
          if (round === 0) continue;
          applied.push(tApply);
          written.push(tWrite);
          bare.push(tBare);
        }
        const verdict = (r: number) =>
          `${r.toFixed(2)}× (goal ≤ ${GOAL_RATIO}×${r <= GOAL_RATIO ? ', met' : ', NOT met'})`;
        const b = median(bare);
        say(`bare db_batch of the ${rows} rows: ${ms(b)}`);
        say(
          `open and apply ${ms(median(applied))}: ${verdict(median(applied) / b)}; ` +
            `of it opening the sealed boxes ${ms(median(applied) - median(written))} ` +
            `(${(((median(applied) - median(written)) / ITEMS) * 1000).toFixed(0)} µs a box)`,
        );
        say(`apply the opened items ${ms(median(written))}: ${verdict(median(written) / b)}`);
        say(
          `rounds (open and apply / apply / bare, ms): ` +
            applied
              .map((a, i) => `${a.toFixed(0)}/${written[i]!.toFixed(0)}/${bare[i]!.toFixed(0)}`)
              .join(', '),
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
