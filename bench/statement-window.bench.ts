// The statement workbook (bench/statement-xlsx.ts, 10 000 lines) read where the import really
// runs: inside the real window, with the page's DOMParser and engine (the jsdom figure of
// finance-import.bench.ts is jsdom's own speed). The page side (statement-read-page.ts) is
// bundled here and loaded into the window through WebDriver. Prints the median of the rounds.
// Needs the desktop session of scripts/with-desktop-session (make bench provides it).
// IMPORT_BENCH_LINES (10 000) and WINDOW_READ_ROUNDS (5).

import { fileURLToPath } from 'node:url';
import { build, type Rolldown } from 'vite';
import { bench, describe } from 'vitest';
import { openApp } from '../e2e/driver';
import type { PageRead } from './statement-read-page';
import { DEFAULT_SHAPE } from './sample-vault/generate';
import { statementWorkbook } from './statement-xlsx';

const LINES = Number(process.env.IMPORT_BENCH_LINES ?? 10_000);
const ROUNDS = Number(process.env.WINDOW_READ_ROUNDS ?? 5);

const say = (line: string) => process.stderr.write(`statement read in the window: ${line}\n`);
const ms = (x: number) => `${x.toFixed(x < 10 ? 2 : 0)} ms`;

function median(xs: number[]): number {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)]!;
}

async function pageBundle(): Promise<string> {
  const out = (await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: {
        entry: fileURLToPath(new URL('./statement-read-page.ts', import.meta.url)),
        formats: ['iife'],
        name: 'statementReadPage',
      },
    },
  })) as Rolldown.RolldownOutput | Rolldown.RolldownOutput[];
  return (Array.isArray(out) ? out[0]! : out).output[0].code;
}

const ready = Boolean(process.env.DISPLAY);
if (!ready) say('skipped: needs a desktop session');

describe.skipIf(!ready)('statement workbook read in the real window', () => {
  bench(
    `read, lines and keys of ${LINES} lines (${ROUNDS} rounds)`,
    async () => {
      const workbook = statementWorkbook(LINES, DEFAULT_SHAPE.today);
      const code = await pageBundle();
      const app = await openApp();
      try {
        await app.browser.setTimeout({ script: 600_000 });
        // Run as WebDriver's own script, which the page's content policy does not restrict.
        await app.browser.execute(
          `${code}\nwindow.statementReadPage = statementReadPage;` as unknown as () => void,
        );
        const base64 = Buffer.from(workbook.bytes).toString('base64');
        const reads: PageRead[] = [];
        for (let i = 0; i < ROUNDS + 1; i++) {
          const r = await app.browser.execute(
            (b64: string) =>
              (
                window as unknown as {
                  statementReadPage: { readInPage(b: string): PageRead };
                }
              ).statementReadPage.readInPage(b64),
            base64,
          );
          if (r.lines !== LINES || r.rejected > 0 || r.keys !== LINES) {
            throw new Error(`read ${r.lines} lines, ${r.rejected} refused, ${r.keys} keys`);
          }
          // The first round warms the engine up.
          if (i > 0) reads.push(r);
        }
        say(
          `parse and key ${ms(median(reads.map((r) => r.totalMs)))} median (of which the ` +
            `workbook read ${ms(median(reads.map((r) => r.readMs)))}; rounds ` +
            `${reads.map((r) => r.totalMs.toFixed(0)).join(', ')} ms)`,
        );
      } finally {
        await app.close();
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
