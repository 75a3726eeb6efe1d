// Device sync between two installations of one account: window A runs in this desktop session,
// window B in a session of its own (own HOME, XDG folders, display, bus and keyring), both
// against the local stand-in started here with --test on its usual port.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import { expectAccessible, StandIn, hostValue, screenshot, waitFor, waitGone } from './support';

const standIn = new StandIn('devsync');
const startService = () => standIn.start();
const stopService = () => standIn.stop();
const control = (path: string, body?: unknown) => standIn.control(path, body);

const TELEGRAM_ID = '700222';
const SYNC_PASSWORD = 'ключ синхронизации';
const GOAL = 'Переехать к морю';

let a: AppSession | null = null;
let b: AppSession | null = null;

/** Telegram sign-in to the shared account, then the first-run questions if they are asked. */
async function signIn(browser: WebdriverIO.Browser): Promise<void> {
  await waitFor(browser, 'sign-in');
  await browser.$('input[name="age18"]').click();
  await browser.$('input[name="terms"]').click();
  await browser.$('[data-testid="sign-in-telegram"]').click();
  const code = await (await waitFor(browser, 'confirm-code')).getText();
  await control('/__test/telegram/confirm', {
    confirm_code: code,
    telegram_id: TELEGRAM_ID,
    name: 'Sync E2E',
  });
  // The bot's welcome comes first when the service offers it; the questions follow.
  const welcome = browser.$('[data-testid="bot-welcome"]');
  const onboarding = browser.$('[data-testid="onboarding"]');
  await browser.waitUntil(
    async () => (await welcome.isDisplayed()) || (await onboarding.isDisplayed()),
    { timeout: 20_000, timeoutMsg: 'neither the welcome nor the first-run questions' },
  );
  if (await welcome.isDisplayed()) await welcome.$('button.primary').click();
  await onboarding.waitForDisplayed({ timeout: 10_000 });
  await browser.$('input[name="age"]').setValue('34');
  await browser.$('input[name="weight"]').setValue('70');
  await browser.$('[data-testid="onboarding-next"]').click();
  await browser.$('[data-testid="onboarding-finish"]').click();
  await waitGone(browser, '[data-testid="onboarding"]');
}

async function openAccountPage(browser: WebdriverIO.Browser): Promise<void> {
  await browser.keys(['Control', 'k']);
  const input = browser.$('[data-testid="palette"] input');
  await input.waitForDisplayed();
  await input.setValue('Кабинет');
  await browser.keys('Enter');
  await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Кабинет');
  await browser.$('[data-testid="devsync-card"]').scrollIntoView();
}

/** "Синхронизировать" on the account page, then waits for the run to end. */
async function syncNow(browser: WebdriverIO.Browser): Promise<void> {
  await openAccountPage(browser);
  const button = await waitFor(browser, 'devsync-now');
  await expect.poll(() => button.isEnabled(), { timeout: 30_000 }).toBe(true);
  await button.click();
  await expect.poll(() => button.isEnabled(), { timeout: 30_000 }).toBe(true);
  expect(await browser.$('[data-testid="devsync-error"]').isExisting()).toBe(false);
}

async function goalTitles(browser: WebdriverIO.Browser): Promise<string[]> {
  const rows = (await hostValue(browser, 'db_query', {
    sql: 'SELECT title FROM goals WHERE deleted_at IS NULL ORDER BY title',
    params: [],
  })) as { title: string }[];
  return rows.map((r) => r.title);
}

beforeAll(async () => {
  await startService();
  a = await openApp();
  b = await openApp({ ownSession: true });
});

afterAll(async () => {
  for (const app of [a, b]) {
    if (!app) continue;
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close().catch(() => undefined);
  }
  await stopService();
  rmSync(standIn.dataDir, { recursive: true, force: true });
});

describe('device sync in two windows', () => {
  it('window A enables sync with a password', async () => {
    const browser = a!.browser;
    await signIn(browser);
    await openAccountPage(browser);
    const form = await waitFor(browser, 'devsync-enable');
    await expectAccessible(browser, 'the sync panel, off');
    await form.$('[data-testid="devsync-password"]').setValue(SYNC_PASSWORD);
    await form.$('[data-testid="devsync-repeat"]').setValue(SYNC_PASSWORD);
    await form.$('button[type="submit"]').click();
    await waitFor(browser, 'devsync-on', 60_000);
    await screenshot(a?.browser, 'devsync-a-on');
    await expectAccessible(browser, 'the sync panel, on');
  });

  it('window B, a second installation, joins with "replace"', async () => {
    const browser = b!.browser;
    await signIn(browser);
    // Something of B's own that "replace" must drop.
    await hostValue(browser, 'db_execute', {
      sql: 'INSERT INTO goals (id, level, title, area, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)',
      params: [
        'e2e-only-on-b',
        'year',
        'Только на B',
        'career',
        '2026-01-01T00:00:00.000Z',
        '2026-01-01T00:00:00.000Z',
      ],
    });
    await openAccountPage(browser);
    const form = await waitFor(browser, 'devsync-join');
    await form.$('[data-testid="devsync-password"]').setValue(SYNC_PASSWORD);
    const replace = form.$('[data-testid="devsync-mode-replace"]');
    await replace.waitForDisplayed();
    await replace.click();
    await screenshot(b?.browser, 'devsync-b-join');
    await expectAccessible(browser, 'the sync panel, joining with data here');
    await form.$('button[type="submit"]').click();
    await waitFor(browser, 'devsync-on', 60_000);
    expect(await goalTitles(browser)).toEqual([]);
  });

  it('a goal created on A appears on B after a sync', async () => {
    const wa = a!.browser;
    await wa.keys(['Control', '2']);
    await expect.poll(() => wa.$('[data-testid="page-title"]').getText()).toBe('Цели');
    await wa.$('.goals-empty').$('button=Новая цель').click();
    const dialog = wa.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    await dialog.$('input[name="title"]').setValue(GOAL);
    await dialog.$('button=Создать').click();
    await waitGone(wa, '[role="dialog"]');
    await syncNow(wa);

    const wb = b!.browser;
    await syncNow(wb);
    expect(await goalTitles(wb)).toEqual([GOAL]);
    await wb.keys(['Control', '2']);
    await expect.poll(() => wb.$('[data-testid="page-title"]').getText()).toBe('Цели');
    await expect.poll(() => wb.$('main').getText(), { timeout: 10_000 }).toContain(GOAL);
    await screenshot(b?.browser, 'devsync-b-goal');
  });
});
