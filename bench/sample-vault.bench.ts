// The five-year sample vault (bench/sample-vault), made once per run in a temporary folder:
// the time to make it, its size and rows per table; the time of the first db_open after
// bridge-cli starts; and the goals page's data load (GoalRepository.load) against the bare
// db_query of the same rows, with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, SAMPLE_BENCH_LOADS (300) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/sample-vault.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { DatabaseClient } from '../ui/data/database-client';
import { GoalRepository } from '../ui/data/goals-repository';
import {
  bridgeCliBuilt,
  createSampleVault,
  defaultBridgeCli,
  homeEnv,
  startBridge,
  type SampleVaultResult,
} from './sample-vault/generate';

const OPENS = 5;
const LOADS = Number(process.env.SAMPLE_BENCH_LOADS ?? 300);
const GOAL_RATIO = 1.5;
/** Below 1 for a quicker look; the measured goal is for the full vault. */
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const BARE_GOALS = 'SELECT * FROM goals WHERE deleted_at IS NULL ORDER BY sort ASC, id ASC';

const say = (line: string) => process.stderr.write(`sample vault: ${line}\n`);
const ms = (x: number) => `${x.toFixed(x < 10 ? 2 : 0)} ms`;

function median(xs: number[]): number {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)]!;
}

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-sample-bench-'));

async function makeVault(): Promise<SampleVaultResult> {
  const made = await createSampleVault({ home, scale: SCALE });
  say(
    `generated in ${(made.totalMs / 1000).toFixed(1)} s (rows ${ms(made.buildMs)}, writes ${ms(made.writeMs)}), ` +
      `${(made.bytes / 1048576).toFixed(1)} MB`,
  );
  const rows = Object.entries(made.counts);
  say(
    `${rows.reduce((s, [, n]) => s + n, 0)} rows: ${rows.map(([t, n]) => `${t} ${n}`).join(', ')}`,
  );
  return made;
}

const made = ready ? await makeVault() : undefined;
const env = homeEnv(home);

// One group per measurement: each carries its own baseline, so vitest's cross-bench summary
// would only compare unrelated things.
describe.skipIf(!ready)('five-year sample vault: open', () => {
  bench(
    `first db_open after bridge-cli starts (${OPENS} starts)`,
    async () => {
      const times: number[] = [];
      for (let i = 0; i < OPENS; i++) {
        const cli = startBridge(defaultBridgeCli(), env);
        try {
          const start = performance.now();
          const reply = await cli.call<{ status?: string }>('db_open', {
            googleSub: made!.googleSub,
          });
          times.push(performance.now() - start);
          if (reply?.status !== 'ok') throw new Error(`db_open gave ${JSON.stringify(reply)}`);
        } finally {
          await cli.close();
        }
      }
      say(`db_open ${ms(median(times))} median (${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});

describe.skipIf(!ready)('five-year sample vault: goals page', () => {
  bench(
    `goals page data load against the bare db_query (${LOADS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), env);
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const goals = new GoalRepository(db);
        const bare: number[] = [];
        const page: number[] = [];
        let shown = 0;
        const timed = async <T>(read: () => Promise<T>): Promise<[T, number]> => {
          const start = performance.now();
          const value = await read();
          return [value, performance.now() - start];
        };
        // Interleaved, each first in turn, so drift of the machine falls on both alike.
        for (let i = 0; i < LOADS + 20; i++) {
          const bareFirst = i % 2 === 0;
          const first = bareFirst ? await timed(() => db.query(BARE_GOALS)) : null;
          const [data, tPage] = await timed(() => goals.load());
          const [rows, tBare] = first ?? (await timed(() => db.query(BARE_GOALS)));
          if (data.goals.length !== rows.length) throw new Error('the two reads disagree');
          shown = rows.length;
          if (i < 20) continue;
          bare.push(tBare);
          page.push(tPage);
        }
        const ratio = median(page) / median(bare);
        say(
          `goals page load ${ms(median(page))} vs bare db_query ${ms(median(bare))} of ${shown} goals: ` +
            `${ratio.toFixed(2)}× (goal ≤ ${GOAL_RATIO}×${ratio <= GOAL_RATIO ? ', met' : ', NOT met'})`,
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
