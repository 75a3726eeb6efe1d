// SQL bridge benchmarks against real SQLCipher files through bridge-cli.
//   node bench/sql-bridge.bench.mjs BUILD_DIR
// (a) db_query of 10 000 rows x 8 columns through bridge-cli vs the sqlcipher shell printing
//     the same rows as JSON (goal: ratio <= 1.2);
// (c) the first db_open of a new account (create, all migrations, daily backup).
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const build = process.argv[2] ?? 'build';
const cli = join(build, 'bridge-cli');
const ROUNDS = 10;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// A bridge-cli whose keys live in the fallback file of a private home (no session bus).
function startCli(home) {
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data') };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.DISPLAY;
  const child = spawn(cli, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => waiting.shift()(JSON.parse(line)));
  const call = (cmd, args) =>
    new Promise((resolve, reject) => {
      waiting.push((reply) => ('ok' in reply ? resolve(reply.ok) : reject(new Error(reply.err))));
      child.stdin.write(JSON.stringify({ cmd, args }) + '\n');
    });
  return { call, close: () => child.kill('SIGKILL') };
}

async function timed(fn) {
  const start = process.hrtime.bigint();
  await fn();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// (a)
{
  const home = mkdtempSync(join(tmpdir(), 'ombrel-bench-'));
  const host = startCli(home);
  await host.call('db_open', { googleSub: 'bench' });
  await host.call('db_batch', {
    statements: [
      {
        sql: 'CREATE TABLE bench (id INTEGER PRIMARY KEY, name TEXT, note TEXT, amount INTEGER, rate REAL, day TEXT, flag INTEGER, extra TEXT)',
        params: [],
      },
      {
        sql: "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 10000) INSERT INTO bench SELECT i, 'name ' || i, 'заметка номер ' || i, i * 137, i / 7.0, '2026-01-' || printf('%02d', i % 28 + 1), i % 2, NULL FROM c",
        params: [],
      },
    ],
  });
  await host.call('db_backup', { reason: 'bench' }); // checkpoint so the shell sees every row
  const sql = 'SELECT * FROM bench';
  const bridge = [];
  for (let i = 0; i < ROUNDS; i++) {
    bridge.push(await timed(() => host.call('db_query', { sql, params: [] })));
  }
  const secrets = JSON.parse(
    readFileSync(join(home, 'data/com.ombrelune.app/secrets.json'), 'utf8'),
  );
  const tag = Object.keys(secrets)[0].slice('db-key-'.length);
  const db = join(home, 'data/com.ombrelune.app/data', `ombrel_${tag}.db`);
  const script = `PRAGMA key = "x'${secrets['db-key-' + tag]}'";\n.mode json\n${sql};\n`;
  const shell = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = process.hrtime.bigint();
    const r = spawnSync('sqlcipher', [db], { input: script, maxBuffer: 1 << 28 });
    shell.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (r.status !== 0) throw new Error(String(r.stderr));
  }
  host.close();
  rmSync(home, { recursive: true, force: true });
  const b = median(bridge);
  const s = median(shell);
  console.log(
    `(a) db_query 10000x8 via bridge-cli: ${b.toFixed(1)} ms; sqlcipher shell .mode json: ${s.toFixed(1)} ms; ratio ${(b / s).toFixed(2)} (goal <= 1.2)`,
  );
}

// (c)
{
  const times = [];
  for (let i = 0; i < 5; i++) {
    const home = mkdtempSync(join(tmpdir(), 'ombrel-bench-'));
    const host = startCli(home);
    await host.call('db_query', { sql: 'SELECT 1', params: [] }).catch(() => {}); // process warm
    times.push(await timed(() => host.call('db_open', { googleSub: `new-${i}` })));
    host.close();
    rmSync(home, { recursive: true, force: true });
  }
  console.log(
    `(c) first db_open of a new account (create + all migrations + daily backup): median ${median(times).toFixed(1)} ms`,
  );
}
