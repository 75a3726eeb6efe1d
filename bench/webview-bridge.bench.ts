// Per-call cost of the command bridge inside the real window against the same calls through
// bridge-cli: small db_execute round trips, in interleaved rounds (window, bridge-cli, window as
// objects, …) so that load from other work on the machine falls on every form alike. The window
// calls as the interface's transport does (call and reply as JSON text); the object form that
// scripts use is measured too, for comparison. Prints the median overhead per call and its
// spread over the rounds. Needs the desktop session of scripts/with-desktop-session (make bench
// provides it).
//   BRIDGE_BENCH_ROUNDS (20) × BRIDGE_BENCH_CALLS (500) calls for each form.

import { afterAll, bench, describe } from 'vitest';
import { openApp, type AppSession } from '../e2e/driver';
import { bridgeCliStoreReady, openTestVault } from '../ui/data/testing/bridge-cli-transport';

const ROUNDS = Number(process.env.BRIDGE_BENCH_ROUNDS ?? 20);
const CALLS = Number(process.env.BRIDGE_BENCH_CALLS ?? 500);
// A temporary table: a commit to the vault file waits for the disk, whose delays under other
// work on the machine are many times the bridge's own cost and would drown it.
const SETUP =
  'CREATE TEMP TABLE IF NOT EXISTS bench_calls (id INTEGER PRIMARY KEY, v TEXT NOT NULL)';
const INSERT = 'INSERT INTO bench_calls (v) VALUES (?)';

const ready = Boolean(process.env.DISPLAY) && (await bridgeCliStoreReady());
if (!ready) console.warn('web-view bridge bench skipped: needs a desktop session and bridge-cli');

const app: AppSession | undefined = ready ? await openApp() : undefined;
await app?.browser.setTimeout({ script: 600_000 });
const vault = ready ? await openTestVault('bench-cli-calls') : undefined;

/** Microseconds per call of each form, one entry per round. */
const perCall = { window: [] as number[], objects: [] as number[], cli: [] as number[] };

function quantile(xs: readonly number[], q: number): number {
  const s = [...xs].sort((a, b) => a - b);
  const at = (s.length - 1) * q;
  const lo = Math.floor(at);
  return s[lo]! + (s[Math.ceil(at)]! - s[lo]!) * (at - lo);
}

function spread(label: string, xs: readonly number[]): string {
  const f = (x: number) => x.toFixed(1);
  return (
    `${label} median ${f(quantile(xs, 0.5))} µs (quartiles ${f(quantile(xs, 0.25))}–` +
    `${f(quantile(xs, 0.75))}, range ${f(Math.min(...xs))}–${f(Math.max(...xs))})`
  );
}

afterAll(async () => {
  await vault?.close();
  await app?.close();
  if (perCall.window.length === 0 || perCall.window.length !== perCall.cli.length) return;
  // Each round's overhead against the bridge-cli calls of the same round.
  const overhead = perCall.window.map((w, i) => w - perCall.cli[i]!);
  const objects = perCall.objects.map((w, i) => w - perCall.cli[i]!);
  console.log(
    `db_execute round trip over ${ROUNDS} interleaved rounds of ${CALLS} calls: ` +
      `${spread('window', perCall.window)}; ${spread('bridge-cli', perCall.cli)}`,
  );
  console.log(
    `${spread('web-view bridge overhead per call:', overhead)} (goal <= 120 µs, the median)`,
  );
  console.log(`  ${spread("calls as objects (scripts' form), overhead:", objects)}`);
});

describe.skipIf(!ready)(`db_execute round trips, ${ROUNDS} × ${CALLS} of each form`, () => {
  const inWindow = (calls: number, asText: boolean, setup: boolean) =>
    // The loop runs inside the page, so only the bridge is timed, not WebDriver.
    app!.browser.executeAsync(
      (
        sql: string,
        insert: string,
        n: number,
        text: boolean,
        open: boolean,
        done: (ms: number) => void,
      ) => {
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
          if (open) {
            await call('db_open', { googleSub: 'bench-window-calls' });
            await call('db_execute', { sql, params: [] });
          }
          const start = performance.now();
          for (let i = 0; i < n; i += 1)
            await call('db_execute', { sql: insert, params: [String(i)] });
          done(performance.now() - start);
        })();
      },
      SETUP,
      INSERT,
      calls,
      asText,
      setup,
    );

  const throughCli = async (calls: number) => {
    const cli = vault!.transport;
    const start = performance.now();
    for (let i = 0; i < calls; i += 1) {
      await cli.call('db_execute', { sql: INSERT, params: [String(i)] });
    }
    return performance.now() - start;
  };

  bench(
    'window (JSON text), bridge-cli and window (objects), interleaved',
    async () => {
      // Opening and a first warm-up round, not counted.
      await inWindow(CALLS / 10, true, true);
      await vault!.transport.call('db_execute', { sql: SETUP, params: [] });
      await throughCli(CALLS / 10);
      for (let r = 0; r < ROUNDS; r += 1) {
        // The order turns each round, so no form always follows the same one.
        const forms = [
          async () => perCall.window.push(((await inWindow(CALLS, true, false)) * 1000) / CALLS),
          async () => perCall.cli.push(((await throughCli(CALLS)) * 1000) / CALLS),
          async () => perCall.objects.push(((await inWindow(CALLS, false, false)) * 1000) / CALLS),
        ];
        for (let f = 0; f < forms.length; f += 1) await forms[(f + r) % forms.length]!();
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0 },
  );
});
