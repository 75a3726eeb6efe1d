// The medical tabs' data on the five-year sample vault: "Анализы" (every lab row grouped by date
// and panel with flags and previous values, and the lab files without their content) and
// "Лекарства" (the medicines and today's pillbox), each against the bare db_query of the same
// rows, with the ratio against the goal of 1.5×.
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, MEDICAL_BENCH_LOADS (60) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/medical.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { groupLabs } from '../packages/core/src/health/medical';
import { DatabaseClient } from '../ui/data/database-client';
import { HealthFilesRepository } from '../ui/data/health-files-repository';
import { MedicalRepository } from '../ui/data/health-medical-repository';
import { loadLabsTab, loadMedsTab } from '../ui/sections/health/medical-loads';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sameCount, sayer, verdict } from './interleaved';

const LOADS = Number(process.env.MEDICAL_BENCH_LOADS ?? 60);
const WARMUP = 5;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TODAY = DEFAULT_SHAPE.today;

const BARE_LABS = 'SELECT * FROM health_labs WHERE deleted_at IS NULL ORDER BY date DESC';
const BARE_FILES =
  "SELECT id, owner, owner_id, date, name, mime, size, ai, created_at, updated_at FROM health_files WHERE owner = 'lab' AND deleted_at IS NULL ORDER BY date DESC, created_at DESC, id DESC";
const BARE_MEDS = 'SELECT * FROM health_meds WHERE deleted_at IS NULL ORDER BY name ASC';
const BARE_TAKEN = 'SELECT med_id, time FROM health_med_log WHERE date = ?';

const say = sayer('medical');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-medical-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;
if (made) {
  const c = made.counts;
  say(
    `sample vault: ${c.health_labs ?? 0} lab rows, ${c.health_meds ?? 0} medicines, ` +
      `${c.health_med_log ?? 0} dose marks, ${c.health_files ?? 0} files`,
  );
}

interface Case {
  name: string;
  /** The tab's read and what it computes; returns how many rows it read. */
  tab: (medical: MedicalRepository, files: HealthFilesRepository) => Promise<number>;
  /** The bare queries of the same rows. */
  bare: (db: DatabaseClient) => Promise<number>;
}

const CASES: Case[] = [
  {
    name: 'labs tab',
    tab: async (medical, files) => {
      const data = await loadLabsTab(medical, files);
      groupLabs(data.labs);
      return data.labs.length + data.files.length;
    },
    bare: async (db) => {
      const [labs, files] = await Promise.all([db.query(BARE_LABS), db.query(BARE_FILES)]);
      return labs.length + files.length;
    },
  },
  {
    name: `medicines tab on ${TODAY}`,
    tab: async (medical) => {
      const data = await loadMedsTab(medical, TODAY);
      return data.medicines.length;
    },
    bare: async (db) => {
      const [meds] = await Promise.all([db.query(BARE_MEDS), db.query(BARE_TAKEN, [TODAY])]);
      return meds.length;
    },
  },
];

describe.skipIf(!ready)('five-year sample vault: medical tabs', () => {
  bench(
    `labs and medicines against the bare db_query (${LOADS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const medical = new MedicalRepository(db);
        const files = new HealthFilesRepository(db);
        for (const c of CASES) {
          const run = await interleaved(
            () => c.tab(medical, files),
            () => c.bare(db),
            { rounds: LOADS, warmup: WARMUP, check: sameCount(c.name) },
          );
          say(
            `${c.name}: tab ${ms(run.page)} vs bare db_query ${ms(run.bare)} ` +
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
