// Per-call cost of the command bridge inside the real window against the same calls through
// bridge-cli: 10 000 small db_execute round trips each, measured in the same run. The window
// calls as the interface's transport does (call and reply as JSON text); the object form that
// scripts use is measured too, for comparison. Needs the desktop session of
// scripts/with-desktop-session (make bench provides it).

import { afterAll, bench, describe } from 'vitest';
import { openApp, type AppSession } from '../e2e/driver';
import { bridgeCliStoreReady, openTestVault } from '../ui/data/testing/bridge-cli-transport';

const CALLS = 10_000;
const SETUP = 'CREATE TABLE IF NOT EXISTS bench_calls (id INTEGER PRIMARY KEY, v TEXT NOT NULL)';
const INSERT = 'INSERT INTO bench_calls (v) VALUES (?)';

const ready = Boolean(process.env.DISPLAY) && (await bridgeCliStoreReady());
if (!ready) console.warn('web-view bridge bench skipped: needs a desktop session and bridge-cli');

const app: AppSession | undefined = ready ? await openApp() : undefined;
await app?.browser.setTimeout({ script: 600_000 });
const vault = ready ? await openTestVault('bench-cli-calls') : undefined;
const measured: Record<string, number> = {};

afterAll(async () => {
  await vault?.close();
  await app?.close();
  if (measured.window !== undefined && measured.cli !== undefined) {
    const perWindow = (measured.window * 1000) / CALLS;
    const perCli = (measured.cli * 1000) / CALLS;
    console.log(
      `db_execute round trip: window ${perWindow.toFixed(1)} µs, bridge-cli ${perCli.toFixed(1)} µs, ` +
        `web-view bridge overhead ${(perWindow - perCli).toFixed(1)} µs per call (goal <= 120 µs)`,
    );
    if (measured.windowObjects !== undefined) {
      const perObjects = (measured.windowObjects * 1000) / CALLS;
      console.log(
        `  calls as objects (scripts' form): window ${perObjects.toFixed(1)} µs, overhead ` +
          `${(perObjects - perCli).toFixed(1)} µs per call`,
      );
    }
  }
});

describe.skipIf(!ready)(`${CALLS} db_execute round trips`, () => {
  const inWindow = (asText: boolean) =>
    // The loop runs inside the page, so only the bridge is timed, not WebDriver.
    app!.browser.executeAsync(
      (setup: string, insert: string, calls: number, text: boolean, done: (ms: number) => void) => {
        const bridge = (
          window as unknown as {
            webkit: {
              messageHandlers: { bridge: { postMessage(m: unknown): Promise<unknown> } };
            };
          }
        ).webkit.messageHandlers.bridge;
        const call = async (cmd: string, args: unknown) =>
          text
            ? (JSON.parse(
                (await bridge.postMessage(JSON.stringify({ cmd, args }))) as string,
              ) as unknown)
            : bridge.postMessage({ cmd, args });
        void (async () => {
          await call('db_open', { googleSub: 'bench-window-calls' });
          await call('db_execute', { sql: setup, params: [] });
          const start = performance.now();
          for (let i = 0; i < calls; i += 1)
            await call('db_execute', { sql: insert, params: [String(i)] });
          done(performance.now() - start);
        })();
      },
      SETUP,
      INSERT,
      CALLS,
      asText,
    );
  bench(
    'through the web-view bridge in the window',
    async () => {
      measured.window = await inWindow(true);
    },
    { iterations: 1, warmupIterations: 0, time: 0 },
  );
  bench(
    'through the web-view bridge in the window, calls as objects',
    async () => {
      measured.windowObjects = await inWindow(false);
    },
    { iterations: 1, warmupIterations: 0, time: 0 },
  );
  bench(
    'through bridge-cli',
    async () => {
      const cli = vault!.transport;
      await cli.call('db_execute', { sql: SETUP, params: [] });
      const start = performance.now();
      for (let i = 0; i < CALLS; i += 1) {
        await cli.call('db_execute', { sql: INSERT, params: [String(i)] });
      }
      measured.cli = performance.now() - start;
    },
    { iterations: 1, warmupIterations: 0, time: 0 },
  );
});
