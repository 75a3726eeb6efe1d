// The sample vault: builds the rows for a seed and writes them into an account's vault through
// the real host (bridge-cli), in large db_batch transactions.

import { mkdirSync } from 'node:fs';
import {
  bridgeCliBuilt,
  vaultBytes,
  defaultBridgeCli,
  homeEnv,
  startBridge,
  type BridgeProcess,
} from './bridge-process';
import type { SampleShape } from './context';
import { buildSampleRows, SKIPPED_TABLES } from './fill';
import type { Statement } from './rows';

export { bridgeCliBuilt, defaultBridgeCli, homeEnv, startBridge, SKIPPED_TABLES };
export type { BridgeProcess, SampleShape };

export const DEFAULT_SHAPE: SampleShape = { seed: 1, years: 5, scale: 1, today: '2026-12-01' };
export const SAMPLE_ACCOUNT = 'sample-vault';

export interface SampleVaultOptions extends Partial<SampleShape> {
  /**
   * Folder to use as HOME (the XDG folders inside it, keys in the secrets-file fallback). The
   * vault stays there. Ignored when `env` is given.
   */
  home?: string;
  /**
   * The whole environment for bridge-cli instead, e.g. `process.env` inside a desktop session so
   * the account key lands in that session's keyring, where the window finds it.
   */
  env?: NodeJS.ProcessEnv;
  /** The account whose vault is filled (`db_open`'s googleSub); created when absent. */
  googleSub?: string;
  /** Path of bridge-cli; default `$OMBRELUNE_BUILD/bridge-cli` (or `build/bridge-cli`). */
  bridgeCli?: string;
  /** Progress lines; default none. */
  log?: (line: string) => void;
}

export interface SampleVaultResult {
  googleSub: string;
  env: NodeJS.ProcessEnv;
  /** Rows of every table of the schema as stored after the fill (default rows included). */
  counts: Record<string, number>;
  /** Milliseconds to build the rows in memory, to write them, and in all. */
  buildMs: number;
  writeMs: number;
  totalMs: number;
  /** Bytes of the vault files after the fill (backups not counted). */
  bytes: number;
}

/** Statements per db_batch: each batch is one transaction of a few megabytes of JSON. */
const BATCH = 60;

/** Row counts of every table but SQLite's own, by name. */
export async function tableCounts(cli: BridgeProcess): Promise<Record<string, number>> {
  const tables = await cli.call<{ name: string }[]>('db_query', {
    sql: "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
    params: [],
  });
  const counts: Record<string, number> = {};
  for (const { name } of tables) {
    const [row] = await cli.call<{ n: number }[]>('db_query', {
      sql: `SELECT count(*) AS n FROM "${name}"`,
      params: [],
    });
    counts[name] = Number(row?.n ?? 0);
  }
  return counts;
}

async function writeAll(cli: BridgeProcess, statements: Statement[]): Promise<void> {
  for (let i = 0; i < statements.length; i += BATCH) {
    await cli.call('db_batch', { statements: statements.slice(i, i + BATCH) });
  }
}

/** Fills one account's vault with the sample history (see README.md). */
export async function createSampleVault(
  options: SampleVaultOptions = {},
): Promise<SampleVaultResult> {
  const shape: SampleShape = {
    seed: options.seed ?? DEFAULT_SHAPE.seed,
    years: options.years ?? DEFAULT_SHAPE.years,
    scale: options.scale ?? DEFAULT_SHAPE.scale,
    today: options.today ?? DEFAULT_SHAPE.today,
  };
  if (!/^\d{4}-\d{2}-\d{2}$/.test(shape.today)) throw new Error(`today: ${shape.today}`);
  if (!(shape.years > 0) || !(shape.scale > 0)) throw new Error('years and scale must be > 0');
  const googleSub = options.googleSub ?? SAMPLE_ACCOUNT;
  let env = options.env;
  if (!env) {
    if (!options.home) throw new Error('createSampleVault needs home or env');
    mkdirSync(options.home, { recursive: true });
    env = homeEnv(options.home);
  }
  const log = options.log ?? (() => undefined);
  const started = performance.now();
  const rows = buildSampleRows(shape);
  const statements = rows.statements();
  const buildMs = performance.now() - started;
  log(`built ${statements.length} statements in ${buildMs.toFixed(0)} ms`);

  const cli = startBridge(options.bridgeCli ?? defaultBridgeCli(), env);
  try {
    const opened = await cli.call<{ status?: string }>('db_open', { googleSub });
    if (opened?.status !== 'ok') throw new Error(`db_open gave ${JSON.stringify(opened)}`);
    const writeStart = performance.now();
    await writeAll(cli, statements);
    const writeMs = performance.now() - writeStart;
    log(`wrote in ${writeMs.toFixed(0)} ms`);
    const counts = await tableCounts(cli);
    await cli.call('db_close', {});
    return {
      googleSub,
      env,
      counts,
      buildMs,
      writeMs,
      totalMs: performance.now() - started,
      bytes: vaultBytes(env),
    };
  } finally {
    await cli.close();
  }
}
