// Runs the interface's data layer against the real host: bridge-cli reads one JSON command per
// line and answers each, in order, with {"ok": reply} or {"err": text}. Node only (tests,
// benchmarks).

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import {
  BridgeError,
  getBridgeTransport,
  setBridgeTransport,
  type BridgeTransport,
} from '../bridge';

// Under jsdom import.meta.url is not a file URL; the dirname is still the real folder.
const here = (import.meta as { dirname?: string }).dirname ?? process.cwd();
const repoRoot = resolve(here, '../../..');

/** Where the CMake build puts the tool. */
export const bridgeCliPath = join(repoRoot, 'build', 'bridge-cli');

export const bridgeCliAvailable = existsSync(bridgeCliPath);

interface Pending {
  resolve(value: unknown): void;
  reject(error: Error): void;
}

export interface BridgeCliProcess {
  transport: BridgeTransport;
  /** The temporary HOME / XDG_DATA_HOME of this process. */
  dataDir: string;
  /** Ends the process, fails calls still waiting, and removes the data folder. */
  close(): Promise<void>;
}

/** Starts bridge-cli with HOME and XDG_DATA_HOME in a fresh temporary folder. */
export function startBridgeCli(binary = bridgeCliPath): BridgeCliProcess {
  const dataDir = mkdtempSync(join(tmpdir(), 'ombrelune-cli-'));
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    LANG: 'C.UTF-8',
    HOME: dataDir,
    XDG_DATA_HOME: join(dataDir, 'data'),
    XDG_CONFIG_HOME: join(dataDir, 'config'),
    XDG_CACHE_HOME: join(dataDir, 'cache'),
    XDG_STATE_HOME: join(dataDir, 'state'),
    XDG_RUNTIME_DIR: join(dataDir, 'run'),
  };
  // No DBUS_SESSION_BUS_ADDRESS: the key store falls back to its secrets file.
  const child: ChildProcessWithoutNullStreams = spawn(binary, [], {
    env,
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const pending: Pending[] = [];
  let stderr = '';
  let exited: string | undefined;

  const failAll = (why: string) => {
    exited = why;
    for (const p of pending.splice(0)) p.reject(new BridgeError(why));
  };

  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk: string) => {
    stderr = (stderr + chunk).slice(-4000);
  });
  child.on('error', (e) => failAll(`bridge-cli: ${e.message}`));
  child.on('exit', (code, signal) =>
    failAll(`bridge-cli exited (${signal ?? code})${stderr ? `: ${stderr.trim()}` : ''}`),
  );
  child.stdin.on('error', () => undefined);

  const lines = createInterface({ input: child.stdout, crlfDelay: Infinity });
  lines.on('line', (line) => {
    if (!line.trim()) return;
    const waiter = pending.shift();
    if (!waiter) return;
    let reply: { ok?: unknown; err?: unknown };
    try {
      reply = JSON.parse(line) as { ok?: unknown; err?: unknown };
    } catch {
      waiter.reject(new BridgeError(`bridge-cli: unreadable reply: ${line.slice(0, 200)}`));
      return;
    }
    if (Object.hasOwn(reply, 'err')) waiter.reject(new BridgeError(String(reply.err)));
    else waiter.resolve(reply.ok ?? null);
  });

  const transport: BridgeTransport = {
    call(cmd, args) {
      if (exited) return Promise.reject(new BridgeError(exited));
      return new Promise((resolvePromise, reject) => {
        pending.push({ resolve: resolvePromise, reject });
        child.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
      });
    },
  };

  const close = async () => {
    if (!exited) {
      const done = new Promise<void>((r) => child.once('exit', () => r()));
      child.stdin.end();
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await done;
      clearTimeout(timer);
    }
    rmSync(dataDir, { recursive: true, force: true });
  };

  return { transport, dataDir, close };
}

export interface TestVault extends BridgeCliProcess {
  googleSub: string;
}

/**
 * Starts bridge-cli, makes it the bridge transport and opens a fresh vault (all migrations
 * applied). `close` restores the previous transport.
 */
export async function openTestVault(googleSub = 'test-account'): Promise<TestVault> {
  const cli = startBridgeCli();
  const previous = getBridgeTransport();
  setBridgeTransport(cli.transport);
  const status = (await cli.transport.call('db_open', { googleSub })) as { status?: string };
  if (status?.status !== 'ok') {
    await cli.close();
    setBridgeTransport(previous);
    throw new Error(`db_open gave ${JSON.stringify(status)}`);
  }
  return {
    ...cli,
    googleSub,
    close: async () => {
      setBridgeTransport(previous);
      await cli.close();
    },
  };
}

let storeProbe: Promise<boolean> | undefined;

/**
 * True iff bridge-cli is built and can already open a vault. Suites that need the store skip
 * themselves otherwise, so a checkout without the host build still passes.
 */
export function bridgeCliStoreReady(): Promise<boolean> {
  storeProbe ??= (async () => {
    if (!bridgeCliAvailable) return false;
    const cli = startBridgeCli();
    try {
      const reply = (await cli.transport.call('db_open', { googleSub: 'probe' })) as {
        status?: string;
      } | null;
      return reply?.status === 'ok';
    } catch {
      return false;
    } finally {
      await cli.close();
    }
  })();
  return storeProbe;
}
