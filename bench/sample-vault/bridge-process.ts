// bridge-cli in a folder the caller keeps: one JSON command per line, answered in order with
// {"ok": reply} or {"err": text}. Unlike the data layer's test helper it never removes the
// folder, so a vault made here can be opened again later.

import { spawn } from 'node:child_process';
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(fileURLToPath(new URL('../..', import.meta.url)));

/** bridge-cli of the build folder named by OMBRELUNE_BUILD (default `build`). */
export function defaultBridgeCli(): string {
  return resolve(repoRoot, process.env.OMBRELUNE_BUILD ?? 'build', 'bridge-cli');
}

export function bridgeCliBuilt(binary = defaultBridgeCli()): boolean {
  return existsSync(binary);
}

/** HOME and the XDG folders inside `home`, no D-Bus: keys go to the secrets-file fallback. */
export function homeEnv(home: string): NodeJS.ProcessEnv {
  return {
    PATH: process.env.PATH,
    LANG: 'C.UTF-8',
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_STATE_HOME: join(home, 'state'),
    XDG_RUNTIME_DIR: join(home, 'run'),
  };
}

/** Bytes of the vault files (database and its log) under the environment's data folder. */
export function vaultBytes(env: NodeJS.ProcessEnv): number {
  const root = env.XDG_DATA_HOME ?? join(env.HOME ?? '', '.local', 'share');
  let total = 0;
  const walk = (dir: string) => {
    if (!existsSync(dir)) return;
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      // Backups are copies, keyrings are not the program's.
      if (entry.isDirectory() && entry.name !== 'backups' && entry.name !== 'keyrings') walk(path);
      else if (entry.isFile() && /\.db(-wal|-shm)?$/.test(entry.name)) total += statSync(path).size;
    }
  };
  walk(root);
  return total;
}

export interface BridgeProcess {
  call<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** Ends the process (stdin closed, killed after 5 s). */
  close(): Promise<void>;
}

export function startBridge(binary: string, env: NodeJS.ProcessEnv): BridgeProcess {
  const child = spawn(binary, [], { env, stdio: ['pipe', 'pipe', 'pipe'] });
  const pending: { resolve(v: unknown): void; reject(e: Error): void }[] = [];
  let stderr = '';
  let exited: string | undefined;
  const failAll = (why: string) => {
    exited = why;
    for (const p of pending.splice(0)) p.reject(new Error(why));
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
  createInterface({ input: child.stdout, crlfDelay: Infinity }).on('line', (line) => {
    if (!line.trim()) return;
    const waiter = pending.shift();
    if (!waiter) return;
    try {
      const reply = JSON.parse(line) as { ok?: unknown; err?: unknown };
      if (Object.hasOwn(reply, 'err')) waiter.reject(new Error(String(reply.err)));
      else waiter.resolve(reply.ok ?? null);
    } catch {
      waiter.reject(new Error(`bridge-cli: unreadable reply: ${line.slice(0, 200)}`));
    }
  });
  return {
    call<T>(cmd: string, args: Record<string, unknown> = {}) {
      if (exited) return Promise.reject(new Error(exited));
      return new Promise<T>((res, rej) => {
        pending.push({ resolve: res as (v: unknown) => void, reject: rej });
        child.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
      });
    },
    async close() {
      if (exited) return;
      const done = new Promise<void>((r) => child.once('exit', () => r()));
      child.stdin.end();
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await done;
      clearTimeout(timer);
    },
  };
}
