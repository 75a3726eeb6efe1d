// Command line of the generator; run through bench/sample-vault/cli.mjs.

import { createSampleVault, DEFAULT_SHAPE, SAMPLE_ACCOUNT } from './generate';

const USAGE = `usage: node bench/sample-vault/cli.mjs (--home DIR | --session) [--seed N] [--years N]
       [--scale X] [--today YYYY-MM-DD] [--account SUB] [--bridge-cli PATH]
Fills the vault of account SUB (default ${SAMPLE_ACCOUNT}) under DIR, used as HOME, or with
--session in this environment's own HOME, XDG folders and D-Bus keyring.
Defaults: seed ${DEFAULT_SHAPE.seed}, years ${DEFAULT_SHAPE.years}, scale ${DEFAULT_SHAPE.scale}, today ${DEFAULT_SHAPE.today}.`;

export async function main(argv: string[]): Promise<number> {
  const opts: Record<string, string> = {};
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i]!;
    if (arg === '-h' || arg === '--help') {
      console.log(USAGE);
      return 0;
    }
    if (arg === '--session') {
      opts.session = '1';
      continue;
    }
    const value = argv[i + 1];
    if (!arg.startsWith('--') || value === undefined) {
      console.error(USAGE);
      return 2;
    }
    opts[arg.slice(2)] = value;
    i++;
  }
  if (!opts.home === !opts.session) {
    console.error(USAGE);
    return 2;
  }
  const num = (key: string) => (opts[key] === undefined ? undefined : Number(opts[key]));
  const result = await createSampleVault({
    home: opts.home,
    env: opts.session ? process.env : undefined,
    seed: num('seed'),
    years: num('years'),
    scale: num('scale'),
    today: opts.today,
    googleSub: opts.account,
    bridgeCli: opts['bridge-cli'],
    log: (line) => console.log(line),
  });
  console.log(
    `account ${result.googleSub}: ${(result.bytes / 1048576).toFixed(1)} MB, ${(result.totalMs / 1000).toFixed(1)} s`,
  );
  for (const [table, n] of Object.entries(result.counts)) console.log(`  ${table.padEnd(26)} ${n}`);
  return 0;
}
