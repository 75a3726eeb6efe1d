// Sign-in, the unlock flow and the application shell in the real window, against the local
// stand-in started here with --test on its usual port.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import {
  artifacts,
  expectAccessible,
  SERVICE,
  StandIn,
  hostCall,
  screenshot,
  waitFor,
  waitGone,
} from './support';

const standIn = new StandIn('shell');
const startService = () => standIn.start();
const stopService = () => standIn.stop();
const control = (path: string, body?: unknown) => standIn.control(path, body);
const shot = (name: string) => screenshot(app?.browser, name);

const run = promisify(execFile);
const exportPath = join(tmpdir(), `ombrel-e2e-${process.pid}.ombrel`);
const EXPORT_PASSWORD = 'пароль-для-теста';

let app: AppSession | null = null;

async function restartApp(): Promise<WebdriverIO.Browser> {
  await app?.close();
  app = await openApp();
  return app.browser;
}

/** Deletes the vault key of an account from the system secret store. */
async function deleteVaultKey(accountKey: string): Promise<void> {
  const tag = createHash('sha256').update(accountKey).digest('hex').slice(0, 16);
  const { stdout } = await run('gdbus', [
    'call',
    '--session',
    '--dest',
    'org.freedesktop.secrets',
    '--object-path',
    '/org/freedesktop/secrets',
    '--method',
    'org.freedesktop.Secret.Service.SearchItems',
    `{'user': 'db-key-${tag}'}`,
  ]);
  const items = [...stdout.matchAll(/'(\/org\/freedesktop\/secrets\/collection\/[^']+)'/g)];
  expect(items.length).toBeGreaterThan(0);
  for (const [, path] of items) {
    await run('gdbus', [
      'call',
      '--session',
      '--dest',
      'org.freedesktop.secrets',
      '--object-path',
      path as string,
      '--method',
      'org.freedesktop.Secret.Item.Delete',
    ]);
  }
}

/** Answers the GTK file dialog that the host just opened by typing a full path. */
async function answerFileDialog(path: string, mode: 'save' | 'open'): Promise<void> {
  await new Promise((r) => setTimeout(r, 1500));
  // Save: replace the proposed name; open: the location entry takes a full path.
  await run('xdotool', ['key', '--clearmodifiers', mode === 'save' ? 'ctrl+a' : 'ctrl+l']);
  await run('xdotool', ['type', '--delay', '15', path]);
  await new Promise((r) => setTimeout(r, 500));
  mkdirSync(artifacts, { recursive: true });
  await run('import', ['-window', 'root', join(artifacts, `file-dialog-${mode}.png`)]);
  await run('xdotool', ['key', 'Return']);
}

async function signInWithTelegram(browser: WebdriverIO.Browser): Promise<void> {
  await waitFor(browser, 'sign-in');
  const telegram = browser.$('[data-testid="sign-in-telegram"]');
  expect(await telegram.isEnabled()).toBe(false);
  await browser.$('input[name="age18"]').click();
  expect(await telegram.isEnabled()).toBe(false);
  await browser.$('input[name="terms"]').click();
  expect(await telegram.isEnabled()).toBe(true);
  await telegram.click();
  const code = await (await waitFor(browser, 'confirm-code')).getText();
  expect(code).toMatch(/^\d{6}$/);
  await control('/__test/telegram/confirm', { confirm_code: code });
}

beforeAll(async () => {
  rmSync(exportPath, { force: true });
  await startService();
});

afterAll(async () => {
  if (app) {
    // Leave no session behind for the other suites of this desktop session.
    await hostCall(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await stopService();
  rmSync(standIn.dataDir, { recursive: true, force: true });
  rmSync(exportPath, { force: true });
});

describe('sign-in and start-up', () => {
  it('first run: Telegram sign-in, onboarding, then the application', async () => {
    const browser = await restartApp();
    await waitFor(browser, 'sign-in');
    await shot('sign-in');
    await expectAccessible(browser, 'the sign-in screen');
    // The consent names its documents, which the service answers.
    const links = await browser.$$('.consent-links a').map((a) => a.getAttribute('href'));
    expect(links).toEqual([`${SERVICE}/legal/terms`, `${SERVICE}/legal/privacy`]);
    for (const link of links) expect((await fetch(String(link))).status).toBe(200);
    await signInWithTelegram(browser);
    await waitFor(browser, 'bot-welcome');
    await expectAccessible(browser, 'the bot welcome');
    const focusIn = (testId: string) =>
      browser.execute(
        (id) => document.activeElement?.closest(`[data-testid="${id}"]`) !== null,
        testId,
      );
    await expect.poll(() => focusIn('bot-welcome')).toBe(true);
    await browser.$('[data-testid="bot-welcome"] button.primary').click();
    await waitFor(browser, 'onboarding');
    await expectAccessible(browser, 'the first-run questions');
    await expect.poll(() => focusIn('onboarding')).toBe(true);
    await browser.$('input[name="age"]').setValue('5');
    await browser.$('[data-testid="onboarding-next"]').click();
    await expect
      .poll(() => browser.$('[data-testid="onboarding"]').getText())
      .toContain('Возраст — от 10 до 110 лет');
    // The message sits under its field, which is marked and holds the focus.
    expect(await browser.$('input[name="age"]').getAttribute('aria-invalid')).toBe('true');
    expect(await browser.execute(() => document.activeElement?.getAttribute('name'))).toBe('age');
    await browser.$('input[name="age"]').setValue('34');
    await browser.$('input[name="weight"]').setValue('70,5');
    await browser.$('[data-testid="onboarding-next"]').click();
    await expectAccessible(browser, 'the first-run section picker');
    await browser.$('[data-testid="onboarding-finish"]').click();
    await waitGone(browser, '[data-testid="onboarding"]');
    expect(await (await waitFor(browser, 'page-title')).getText()).toBe('Сегодня');
    await expectAccessible(browser, 'Today');
    expect(await browser.$('[data-testid="account-footer"]').getText()).toContain('Dev User');
  });

  it('a restart goes straight in, without onboarding', async () => {
    const browser = await restartApp();
    await waitFor(browser, 'app');
    expect(await browser.$('[data-testid="offline-note"]').isExisting()).toBe(false);
    await new Promise((r) => setTimeout(r, 500));
    expect(await browser.$('[data-testid="onboarding"]').isExisting()).toBe(false);
    // The first tab stop skips the menu and lands on the page.
    const focused = () => browser.execute(() => document.activeElement?.getAttribute('class'));
    await browser.keys('Tab');
    expect(await focused()).toBe('skip-link');
    await browser.keys('Enter');
    expect(await browser.execute(() => document.activeElement?.id)).toBe('content');
  });

  it('Ctrl+digit and Ctrl+K move between sections', async () => {
    const browser = app!.browser;
    await browser.keys(['Control', '3']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Задачи');
    await browser.keys(['Control', 'k']);
    const input = browser.$('[data-testid="palette"] input');
    await input.waitForDisplayed();
    await expectAccessible(browser, 'the command palette');
    await input.setValue('каби');
    await browser.keys('Enter');
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Кабинет');
    await expectAccessible(browser, 'the account page');
    await browser.keys(['Control', '3']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Задачи');
    await expectAccessible(browser, 'a section still to come');
    await browser.keys(['Control', '1']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Сегодня');
  });

  it('switches the theme and the language', async () => {
    const browser = app!.browser;
    const theme = () => browser.execute(() => document.documentElement.dataset.theme);
    await browser.$('[data-testid="theme-light"]').click();
    expect(await theme()).toBe('light');
    await shot('app-light');
    await browser.$('[data-testid="theme-dark"]').click();
    expect(await theme()).toBe('dark');
    await shot('app-dark');
    await browser.$('.language-picker button').click();
    await browser.$('.language-picker li[lang="en"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Today');
    expect(await theme()).toBe('dark');
    await browser.$('.language-picker button').click();
    await browser.$('.language-picker li[lang="ru"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Сегодня');
    await browser.$('[data-testid="theme-system"]').click();
  });

  it('asks before a filled form is thrown away, and keeps the palette out of a dialog', async () => {
    const browser = app!.browser;
    const title = () => browser.$('[data-testid="page-title"]').getText();
    await browser.keys(['Control', '2']);
    await expect.poll(title).toBe('Цели');
    await browser.keys(['Control', 'n']);
    const field = browser.$('.dialog input[name="title"]');
    await field.waitForDisplayed();
    await field.setValue('Выучить польский');

    // Ctrl+K does nothing over the dialog, and Escape still reaches the dialog afterwards.
    await browser.keys(['Control', 'k']);
    await new Promise((r) => setTimeout(r, 300));
    expect(await browser.$('[data-testid="palette"]').isExisting()).toBe(false);

    // Another section: the question comes, "Остаться" keeps page and text.
    await browser.keys(['Control', '3']);
    await waitFor(browser, 'unsaved-dialog');
    await expectAccessible(browser, 'the unsaved-input question');
    await shot('unsaved-question');
    await browser.keys('Escape');
    await waitGone(browser, '[data-testid="unsaved-dialog"]');
    expect(await title()).toBe('Цели');
    expect(await browser.$('.dialog input[name="title"]').getValue()).toBe('Выучить польский');

    // Escape on the filled dialog asks too; "Не сохранять" closes it.
    await browser.$('.dialog input[name="title"]').click();
    await browser.keys('Escape');
    await (await waitFor(browser, 'unsaved-discard')).click();
    await waitGone(browser, '.dialog input[name="title"]');
    await browser.keys(['Control', '3']);
    await expect.poll(title).toBe('Задачи');
    await browser.keys(['Control', '1']);
    await expect.poll(title).toBe('Сегодня');
  });

  it('the narrow window opens the menu as a drawer that Escape closes', async () => {
    const browser = app!.browser;
    const { width, height } = await browser.getWindowSize();
    try {
      await browser.setWindowSize(1024, 720);
      const menu = browser.$('[data-testid="menu-button"]');
      await menu.waitForDisplayed();
      await menu.click();
      await expect.poll(() => browser.$('.sidebar.open').isExisting()).toBe(true);
      await expect
        .poll(() => browser.execute(() => document.activeElement?.closest('.sidebar') !== null))
        .toBe(true);
      await new Promise((r) => setTimeout(r, 400)); // the drawer slides in
      await shot('drawer-open');
      await expectAccessible(browser, 'the menu drawer');
      await browser.keys('Escape');
      await expect.poll(() => browser.$('.sidebar.open').isExisting()).toBe(false);
      expect(await browser.execute(() => document.activeElement?.getAttribute('data-testid'))).toBe(
        'menu-button',
      );
      // A link in the drawer goes to its section and closes the drawer.
      await menu.click();
      await browser.$('[data-testid="nav-account"]').click();
      await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Кабинет');
      expect(await browser.$('.sidebar.open').isExisting()).toBe(false);
    } finally {
      await browser.setWindowSize(width, height);
    }
  });

  it('announces a newer version from the update feed, and "Позже" puts it off', async () => {
    await control('/__test/config', { latest_version: '99.0.0' });
    try {
      const browser = await restartApp();
      await waitFor(browser, 'app');
      const notice = browser.$('.notice');
      await notice.waitForDisplayed({ timeout: 30_000 });
      expect(await notice.getText()).toContain('Доступна версия 99.0.0');
      await shot('update-notice');
      await expectAccessible(browser, 'the update notice');
      await notice.$('button=Позже').click();
      await waitGone(browser, '.notice');
    } finally {
      await control('/__test/config', { latest_version: '0.0.1' });
    }
  });

  it('opens the vault offline when the service is down, and notices it coming back', async () => {
    await stopService();
    let browser: WebdriverIO.Browser;
    try {
      browser = await restartApp();
      await waitFor(browser, 'app');
      await waitFor(browser, 'offline-note');
      expect(await browser.$('[data-testid="offline-note"]').getText()).toBe(
        'Нет связи — приложение работает офлайн.',
      );
    } finally {
      await startService();
    }
    // Retried in the background: the note goes without a restart, the session stays.
    await waitGone(browser, '[data-testid="offline-note"]', 40_000);
    expect(await browser.$('[data-testid="app"]').isExisting()).toBe(true);
  });
});

describe('the vault key', () => {
  it('an encrypted export from the account page restores through the key-missing screen', async () => {
    let browser = await restartApp();
    await waitFor(browser, 'app');
    await browser.keys(['Control', 'k']);
    await browser.$('[data-testid="palette"] input').setValue('Кабинет');
    await browser.keys('Enter');
    await (await waitFor(browser, 'export-encrypted')).click();
    await waitFor(browser, 'export-dialog');
    await expectAccessible(browser, 'the export dialog');
    await browser.$('[data-testid="export-dialog"] input[name="password"]').setValue('1234567');
    await browser.$('[data-testid="export-dialog"] input[name="repeat"]').setValue('1234567');
    expect(await browser.$('[data-testid="export-run"]').isEnabled()).toBe(false);
    await browser
      .$('[data-testid="export-dialog"] input[name="password"]')
      .setValue(EXPORT_PASSWORD);
    await browser.$('[data-testid="export-dialog"] input[name="repeat"]').setValue(EXPORT_PASSWORD);
    await browser.$('[data-testid="export-run"]').click();
    await answerFileDialog(exportPath, 'save');
    await waitGone(browser, '[data-testid="export-dialog"]', 60_000);
    expect(existsSync(exportPath)).toBe(true);

    const session = (await hostCall(browser, 'session_get')) as { ok: { google_sub: string } };
    await deleteVaultKey(session.ok.google_sub);
    browser = await restartApp();
    await waitFor(browser, 'db-key-missing');
    await shot('key-missing');
    await expectAccessible(browser, 'the key-missing screen');
    await browser.$('[data-testid="restore"]').click();
    await waitFor(browser, 'import-dialog');
    await expectAccessible(browser, 'the import dialog');
    await browser.$('[data-testid="import-choose"]').click();
    await answerFileDialog(exportPath, 'open');
    await expect.poll(() => browser.$('[data-testid="import-path"]').getText()).toBe(exportPath);
    await browser
      .$('[data-testid="import-dialog"] input[name="password"]')
      .setValue('неверный пароль');
    await browser.$('[data-testid="import-run"]').click();
    await waitFor(browser, 'import-error', 60_000);
    await browser
      .$('[data-testid="import-dialog"] input[name="password"]')
      .setValue(EXPORT_PASSWORD);
    await browser.$('[data-testid="import-run"]').click();
    await waitFor(browser, 'app', 60_000);
    expect(await browser.$('[data-testid="onboarding"]').isExisting()).toBe(false);
  }, 120_000); // Argon2 twice, two file dialogs and four screens checked in two palettes.

  it('a deleted key leads to the key-missing screen, and "Начать заново" to a new vault', async () => {
    let browser = app!.browser;
    const session = (await hostCall(browser, 'session_get')) as { ok: { google_sub: string } };
    await deleteVaultKey(session.ok.google_sub);
    browser = await restartApp();
    await waitFor(browser, 'db-key-missing');
    await browser.$('[data-testid="start-over"]').click();
    await waitFor(browser, 'app');
    // A new, empty vault asks the first-run questions again.
    await waitFor(browser, 'onboarding');
  });
});

describe('a refused refresh token', () => {
  it('shows the sign-in screen without opening the vault', async () => {
    await control('/__test/reset');
    const browser = await restartApp();
    await waitFor(browser, 'sign-in');
    expect(await hostCall(browser, 'db_query', { sql: 'select 1', params: [] })).toEqual({
      err: 'база данных не открыта',
    });
    expect(await hostCall(browser, 'session_get')).toEqual({ ok: null });
  });
});
