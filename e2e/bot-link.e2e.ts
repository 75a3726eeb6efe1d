// The messenger bot link in the real window: the bot linked again through the stand-in's link,
// an expense and a mood typed "to the bot" (sealed by the stand-in to this installation's key),
// checked from the account page, and seen in finance and in the diary. Screenshots of each
// screen in both themes.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import {
  expectAccessible,
  SERVICE,
  StandIn,
  hostValue,
  screenshot,
  signUpAs,
  waitFor,
  waitGone,
  screenshotsInBothThemes,
} from './support';

const TELEGRAM_ID = '700264';
const standIn = new StandIn('bot-link');
let app: AppSession | null = null;

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: TELEGRAM_ID,
    name: 'Bot E2E',
    age: '41',
    weight: '82',
  });
}

/** Both palettes of the screen as pictures, and axe in both. */
async function shots(browser: WebdriverIO.Browser, name: string): Promise<void> {
  await screenshotsInBothThemes(browser, `bot-link-${name}`);
  await expectAccessible(browser, `bot link, ${name}`);
}

interface Pushed {
  devices: { public_key?: string }[];
  bot_linked: boolean;
}

async function pushed(): Promise<Pushed> {
  return (await (await fetch(`${SERVICE}/__test/pushed?user=${TELEGRAM_ID}`)).json()) as Pushed;
}

const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, ' ');

beforeAll(async () => {
  await standIn.start();
  app = await openApp();
  await app.browser.execute(() => localStorage.setItem('ombrel.locale', 'ru'));
  await app.browser.refresh();
  try {
    await signUp(app.browser);
  } catch (e) {
    await screenshot(app.browser, 'bot-link-sign-up-failed');
    throw e;
  }
  // Signing up takes long on a busy machine.
}, 180_000);

afterAll(async () => {
  try {
    if (app) {
      await hostValue(app.browser, 'session_clear').catch(() => undefined);
      await app.close();
    }
  } finally {
    // Also after a failed start, so no stand-in of this suite outlives it.
    await standIn.stop();
    rmSync(standIn.dataDir, { recursive: true, force: true });
  }
});

describe('the bot link in the real window', () => {
  it('links the bot again through the link page and registers this installation', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="nav-account"]').click();
    const card = await waitFor(browser, 'telegram-card');
    await expect.poll(() => card.$('[data-testid="telegram-status"]').getText()).toBe('Подключён');
    await card.$('[data-testid="telegram-disconnect"]').click();
    await expect
      .poll(() => card.$('[data-testid="telegram-status"]').getText())
      .toBe('Не подключён');
    expect((await pushed()).bot_linked).toBe(false);

    await card.$('[data-testid="telegram-connect"]').click();
    await waitFor(browser, 'telegram-waiting');
    await shots(browser, 'waiting');
    // The person presses "Запустить" on the bot's link page.
    await standIn.control('/__test/telegram/link', { user: TELEGRAM_ID });
    await expect
      .poll(() => card.$('[data-testid="telegram-status"]').getText(), { timeout: 10_000 })
      .toBe('Подключён');
    // The background link registers this installation's public key with the service.
    await expect
      .poll(async () => (await pushed()).devices.some((d) => typeof d.public_key === 'string'), {
        timeout: 15_000,
      })
      .toBe(true);
  });

  it('applies an expense and a mood from the bot once, and shows them in finance and the diary', async () => {
    const browser = app!.browser;
    const today = (await browser.execute(() => {
      const d = new Date();
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    })) as string;
    await standIn.control('/__test/inbox', {
      user: TELEGRAM_ID,
      type: 'entry',
      payload: { date: today, entry: { kind: 'expense', amount: '350', comment: 'кофе у дома' } },
    });
    await standIn.control('/__test/inbox', {
      user: TELEGRAM_ID,
      type: 'mood',
      payload: { date: today, score: 4 },
    });
    const card = await waitFor(browser, 'telegram-card');
    await card.$('[data-testid="bot-check"]').click();
    await expect
      .poll(() => card.$('[data-testid="bot-inbox"]').getText(), { timeout: 15_000 })
      .toContain('Получено записей: 2');
    expect(await card.$('[data-testid="bot-inbox"]').getText()).toMatch(
      /Записи из бота: проверено в \d\d:\d\d, внесено за сеанс — 2/,
    );
    await shots(browser, 'account');

    // Checked again: the service dropped the items, nothing is written twice.
    await card.$('[data-testid="bot-check"]').click();
    await expect
      .poll(() => card.$('[data-testid="bot-inbox"]').getText(), { timeout: 15_000 })
      .toContain('Получено записей: 0');
    const stored = (await hostValue(browser, 'db_query', {
      sql: "SELECT (SELECT COUNT(*) FROM fin_transactions WHERE origin_ref IS NOT NULL) AS money, (SELECT COUNT(*) FROM diary_entries WHERE origin = 'bot') AS moods",
      params: [],
    })) as { money: number; moods: number }[];
    expect(stored[0]).toEqual({ money: 1, moods: 1 });

    await browser.$('[data-testid="nav-finance"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Финансы');
    const list = browser.$('[data-testid="fin-list"]');
    await list.waitForDisplayed();
    expect(plain(await list.getText())).toMatch(/кофе у дома[\s\S]*350,00/);
    await shots(browser, 'finance');

    await browser.$('[data-testid="nav-support"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Собеседник');
    const warning = browser.$('[data-testid="support-warning"]');
    if (await warning.isExisting()) {
      await warning.$('button=Понятно').click();
      await waitGone(browser, '[data-testid="support-warning"]');
    }
    await expect.poll(async () => (await browser.$$('[data-testid="diary-entry"]')).length).toBe(1);
    await shots(browser, 'diary');
    // Axe in two themes on three screens is slow on a busy machine.
  }, 150_000);
});
