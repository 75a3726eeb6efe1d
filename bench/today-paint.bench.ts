// First paint of the Today page after unlock in the real window, on the sample vault: the page
// with every section's cards against the same page with all sections hidden (no cards), in the
// same run. Each round reloads the window, which opens the vault again, and times in the page
// from the start of the load to the frame in which the page heading and, with cards, every card
// that shows on this vault have been painted. Needs the desktop session of
// scripts/with-desktop-session (make bench provides it) and the stand-in's port 8787 for the
// sign-in. SAMPLE_BENCH_SCALE (default 1) shrinks the vault, TODAY_PAINT_ROUNDS (7) sets the
// rounds of each variant.
//   scripts/with-desktop-session env OMBRELUNE_BUILD=build \
//     npx vitest bench --run --config bench/vitest.config.ts bench/today-paint.bench.ts

import { existsSync } from 'node:fs';
import { afterAll, bench, describe } from 'vitest';
import { appBinary, openApp, type AppSession } from '../e2e/driver';
import { hostValue, StandIn, waitFor, waitGone } from '../e2e/support';
import { median, sayer } from './interleaved';
import { bridgeCliBuilt, createSampleVault } from './sample-vault/generate';

const ROUNDS = Number(process.env.TODAY_PAINT_ROUNDS ?? 7);
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const TELEGRAM_ID = '7303';

const say = sayer('today paint');

/** The machine's local date, which the window takes as today. */
function localToday(): string {
  const d = new Date();
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

const ready = Boolean(process.env.DISPLAY) && bridgeCliBuilt() && existsSync(appBinary);
if (!ready) say('skipped: needs a desktop session, bridge-cli and the program built');

const standIn = new StandIn('today-paint');
let app: AppSession | undefined;
const measured: Record<'cards' | 'bare', { heading: number[]; painted: number[] }> = {
  cards: { heading: [], painted: [] },
  bare: { heading: [], painted: [] },
};

async function signIn(browser: WebdriverIO.Browser): Promise<void> {
  await waitFor(browser, 'sign-in', 60_000);
  await browser.$('input[name="age18"]').click();
  await browser.$('input[name="terms"]').click();
  await browser.$('[data-testid="sign-in-telegram"]').click();
  const code = await (await waitFor(browser, 'confirm-code')).getText();
  await standIn.control('/__test/telegram/confirm', {
    confirm_code: code,
    telegram_id: TELEGRAM_ID,
    name: 'Today paint',
  });
  const shown = async () => {
    for (const id of ['bot-welcome', 'onboarding', 'page-title']) {
      if (await browser.$(`[data-testid="${id}"]`).isDisplayed()) return id;
    }
    return null;
  };
  await browser.waitUntil(async () => (await shown()) !== null, { timeout: 60_000 });
  if ((await shown()) === 'bot-welcome') {
    await browser.$('[data-testid="bot-welcome"] button.primary').click();
  }
  await browser.waitUntil(
    async () => ['onboarding', 'page-title'].includes((await shown()) ?? ''),
    {
      timeout: 60_000,
    },
  );
  if ((await shown()) === 'onboarding') {
    await browser.$('input[name="age"]').setValue('34');
    await browser.$('input[name="weight"]').setValue('70');
    await browser.$('[data-testid="onboarding-next"]').click();
    await browser.$('[data-testid="onboarding-finish"]').click();
  }
  await waitGone(browser, '[data-testid="onboarding"]');
}

/**
 * Reloads the window and times, from the start of the load, the frame that first shows the
 * Today heading and the frame that first shows at least `cards` filled card slots.
 */
async function reloadAndTime(
  browser: WebdriverIO.Browser,
  cards: number,
): Promise<{ heading: number; painted: number }> {
  await browser.execute(() => {
    window.location.hash = '#/';
  });
  await browser.refresh();
  return (await browser.executeAsync(
    (want: number, done: (v: { heading: number; painted: number }) => void) => {
      let heading = -1;
      const filled = () =>
        [...document.querySelectorAll('.today-grid > .today-slot')].filter(
          (s) => s.childElementCount > 0,
        ).length;
      // A frame's callback runs before that frame is painted: the time is taken in the next one.
      const frame = () =>
        requestAnimationFrame(() => {
          const title = document.querySelector('[data-testid="page-title"]');
          const onToday = title !== null && document.querySelector('.today-grid') !== null;
          if (onToday && heading < 0) requestAnimationFrame(() => (heading = performance.now()));
          if (onToday && filled() >= want) {
            requestAnimationFrame(() => {
              const painted = performance.now();
              done({ heading: heading < 0 ? painted : heading, painted });
            });
            return;
          }
          frame();
        });
      frame();
    },
    cards,
  )) as { heading: number; painted: number };
}

/** Hides every section that can be hidden (no cards), or none. */
async function setHidden(browser: WebdriverIO.Browser, hideAll: boolean): Promise<void> {
  const ids = (await browser.execute(() =>
    [...document.querySelectorAll('[data-testid^="nav-"]')]
      .map((e) => e.getAttribute('data-testid')!.slice(4))
      .filter((id) => !id.startsWith('journal-')),
  )) as string[];
  const hideable = ids.filter((id) => id !== 'today' && id !== 'account');
  await hostValue(browser, 'db_execute', {
    sql: 'INSERT INTO settings(key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
    params: ['ui.hidden_sections', JSON.stringify(hideAll ? hideable : [])],
  });
}

/** Signs in to a filled account once; the bench body may be run more than once. */
async function prepare(): Promise<{ browser: WebdriverIO.Browser; cards: number }> {
  await standIn.start();
  // The account the sign-in lands in, filled before the window first opens it.
  const made = await createSampleVault({
    env: process.env,
    googleSub: `tg-${TELEGRAM_ID}`,
    today: localToday(),
    scale: SCALE,
  });
  say(`sample vault: ${made.counts.tasks ?? 0} tasks, ${made.counts.calendar_events ?? 0} events`);
  app = await openApp();
  const browser = app.browser;
  await browser.setTimeout({ script: 120_000 });
  await browser.execute(() => localStorage.setItem('ombrel.locale', 'ru'));
  await browser.refresh();
  await signIn(browser);

  // The cards this vault fills: counted once the page has settled.
  await setHidden(browser, false);
  await reloadAndTime(browser, 1);
  await browser.pause(3000);
  const cards = (await browser.execute(
    () =>
      [...document.querySelectorAll('.today-grid > .today-slot')].filter(
        (s) => s.childElementCount > 0,
      ).length,
  )) as number;
  say(`${cards} cards shown`);
  return { browser, cards };
}
let prepared: Promise<{ browser: WebdriverIO.Browser; cards: number }> | undefined;

afterAll(async () => {
  await app?.close();
  await standIn.stop();
  const { cards, bare } = measured;
  if (cards.painted.length > 0 && bare.painted.length > 0) {
    const c = median(cards.painted);
    const b = median(bare.painted);
    console.log(
      `Today first paint after unlock: with cards ${c.toFixed(0)} ms (heading at ` +
        `${median(cards.heading).toFixed(0)} ms), no cards ${b.toFixed(0)} ms (heading at ` +
        `${median(bare.heading).toFixed(0)} ms); the cards add ${(c - b).toFixed(0)} ms, ` +
        `ratio ${(c / b).toFixed(2)}x (goal: both reported)`,
    );
  }
});

describe.skipIf(!ready)('Today page in the real window on the sample vault', () => {
  bench(
    `first paint after unlock, with cards and without (${ROUNDS} rounds each)`,
    async () => {
      const { browser, cards } = await (prepared ??= prepare());
      for (let i = 0; i < ROUNDS; i += 1) {
        for (const variant of ['cards', 'bare'] as const) {
          await setHidden(browser, variant === 'bare');
          const t = await reloadAndTime(browser, variant === 'bare' ? 0 : cards);
          measured[variant].heading.push(t.heading);
          measured[variant].painted.push(t.painted);
        }
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0 },
  );
});
