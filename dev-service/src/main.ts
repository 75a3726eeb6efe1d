import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './server.js';

const USAGE =
  'usage: node dev-service/dist/main.js [--test] [--port 8787] [--data <dir>] [--access-ttl <s>] [--quiet]';

function parseArgs(argv: string[]) {
  const out = {
    test: false,
    port: 8787,
    dataDir: fileURLToPath(new URL('../data', import.meta.url)),
    accessTtlSeconds: undefined as number | undefined,
    quiet: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      const v = argv[++i];
      if (v === undefined) throw new Error(`${a} needs a value`);
      return v;
    };
    if (a === '--test') out.test = true;
    else if (a === '--quiet') out.quiet = true;
    else if (a === '--port') out.port = Number(value());
    else if (a === '--data') out.dataDir = resolve(value());
    else if (a === '--access-ttl') out.accessTtlSeconds = Number(value());
    else throw new Error(`unknown argument ${a}`);
  }
  if (!Number.isInteger(out.port) || out.port < 0 || out.port > 65535)
    throw new Error('bad --port');
  return out;
}

async function main(): Promise<void> {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`${(e as Error).message}\n${USAGE}`);
    process.exit(2);
  }
  let server;
  try {
    server = await startServer({
      port: args.port,
      test: args.test,
      dataDir: args.dataDir,
      ...(args.accessTtlSeconds ? { accessTtlSeconds: args.accessTtlSeconds } : {}),
      log: args.quiet ? () => {} : (line) => console.log(line),
    });
  } catch (e) {
    console.error(`dev-service: cannot listen on 127.0.0.1:${args.port}: ${(e as Error).message}`);
    process.exit(1);
  }
  console.log(`dev-service listening on ${server.url}${args.test ? ' (test controls on)' : ''}`);
  const stop = () => {
    void server.close().then(() => process.exit(0));
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  if (args.test) {
    // A test run that died without stopping its stand-in must not keep the port from the next.
    const parent = process.ppid;
    setInterval(() => {
      if (process.ppid !== parent || process.ppid === 1) stop();
    }, 1000).unref();
  }
}

void main();
