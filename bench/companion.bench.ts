// The companion page's data on the five-year sample vault: the diary's mood links, the links
// across the vault, and the whole page load (latest entries, 30-day series, both lists), each
// against the bare db_query of exactly the statements it issued (recorded on one load, then
// replayed), with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, COMPANION_BENCH_LOADS (100) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/companion.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { moodChartRange, moodLinkWindow } from '@core/diary';
import { CalendarRepository } from '../ui/data/calendar-repository';
import { DatabaseClient } from '../ui/data/database-client';
import { DiaryRepository } from '../ui/data/diary-repository';
import { FinanceRepository } from '../ui/data/finance-repository';
import { HabitRepository } from '../ui/data/habits-repository';
import { HealthRepository } from '../ui/data/health-repository';
import { SettingsRepository } from '../ui/data/settings-repository';
import { vaultDayTagSources, vaultMoodLinks } from '../ui/data/vault-mood-links';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.COMPANION_BENCH_LOADS ?? 100);
const WARMUP = 10;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TODAY = DEFAULT_SHAPE.today;
const ZONE = 'Europe/Minsk';

const say = sayer('companion');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-companion-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;

type Args = { sql: string; params: unknown[] };

describe.skipIf(!ready)('five-year sample vault: companion page', () => {
  bench(
    `mood links, cross-vault links and the page load against their bare db_query (${LOADS} rounds each)`,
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
        const diary = new DiaryRepository(db);
        const settings = new SettingsRepository(db);
        const sources = vaultDayTagSources({
          db,
          habits: new HabitRepository(db),
          health: new HealthRepository(db),
          calendar: new CalendarRepository(db),
          finance: new FinanceRepository(db),
          mainCurrency: async () => String(await settings.get('finance.main_currency')),
        });
        const series = moodChartRange(TODAY, 30);
        const range = { ...moodLinkWindow(TODAY), zone: ZONE };
        const loads: [string, () => Promise<unknown>][] = [
          ['diary mood links', () => diary.moodLinks(TODAY)],
          ['cross-vault mood links', () => vaultMoodLinks(diary, sources, TODAY, ZONE)],
          [
            'companion page data',
            () =>
              Promise.all([
                diary.latest(),
                diary.moodSeries(series.from, series.to),
                diary.moodLinks(TODAY),
                vaultMoodLinks(diary, sources, TODAY, ZONE),
              ]),
          ],
          // Each section's source on its own, to see where the time goes.
          ...sources.map(
            (source, i) =>
              [`cross-vault source ${i + 1}`, () => source(range)] as [
                string,
                () => Promise<unknown>,
              ],
          ),
        ];
        for (const [name, load] of loads) {
          recording = [];
          const result = await load();
          const statements: Args[] = recording;
          recording = null;
          const bare = () => Promise.all(statements.map((a) => cli.call('db_query', a)));
          const run = await interleaved(load, bare, { rounds: LOADS, warmup: WARMUP });
          const rows =
            Array.isArray(result) && result.every(Array.isArray)
              ? result.map((r: unknown[]) => r.length).join('+')
              : Array.isArray(result)
                ? String(result.length)
                : '';
          say(
            `${name}: ${ms(run.page)} vs bare db_query ${ms(run.bare)} ` +
              `(${statements.length} statements${rows ? `, ${rows} items` : ''}): ` +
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
