// Sign-in with Google from the real window: the host opens the consent page with the desktop's
// default handler for http links, which in this session is a small curl-based "browser"; the
// stand-in (started here with --test) approves at once and redirects back to the host.
import { chmodSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import { expectAccessible, StandIn, hostCall, screenshot, waitFor, waitGone } from './support';

const standIn = new StandIn('google');
const startService = () => standIn.start();
const stopService = () => standIn.stop();
const control = (path: string, body?: unknown) => standIn.control(path, body);
const shot = (name: string) => screenshot(app?.browser, name);

const ANNA = { email: 'anna@example.org', name: 'Анна Тестова' };
const BACKUP = { email: 'backup@example.org', name: 'Резерв' };

let app: AppSession | null = null;

function sessionDir(name: string): string {
  const dir = process.env[name];
  if (!dir || process.env.OMBRELUNE_IN_SESSION !== '1') {
    throw new Error('run this suite under scripts/with-desktop-session');
  }
  return dir;
}

const browserDir = join(sessionDir('XDG_STATE_HOME'), 'e2e-browser');
const browserLog = join(browserDir, 'visits.log');
const lastPage = join(browserDir, 'last-page.html');
const desktopFile = join(sessionDir('XDG_DATA_HOME'), 'applications', 'e2e-browser.desktop');
const mimeApps = join(sessionDir('XDG_CONFIG_HOME'), 'mimeapps.list');

/** Makes a curl script the session's default handler for http and https links. */
function installBrowser(): void {
  mkdirSync(browserDir, { recursive: true });
  const script = join(browserDir, 'browser');
  // Each visit logs the link it was given, then the final status and address after redirects.
  writeFileSync(
    script,
    [
      '#!/bin/sh',
      `log='${browserLog}'`,
      'printf "open %s\\n" "$1" >> "$log"',
      `curl -sS -L --max-redirs 10 -o '${lastPage}' -w "landed %{http_code} %{url_effective}\\n" "$1" \\`,
      '  >> "$log" 2>&1 || printf "failed %s\\n" "$?" >> "$log"',
      '',
    ].join('\n'),
  );
  chmodSync(script, 0o755);
  mkdirSync(join(desktopFile, '..'), { recursive: true });
  writeFileSync(
    desktopFile,
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=E2E browser',
      `Exec=${script} %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  writeFileSync(
    mimeApps,
    [
      '[Default Applications]',
      'x-scheme-handler/http=e2e-browser.desktop',
      'x-scheme-handler/https=e2e-browser.desktop',
      '',
    ].join('\n'),
  );
  writeFileSync(browserLog, '');
}

function removeBrowser(): void {
  rmSync(browserDir, { recursive: true, force: true });
  rmSync(desktopFile, { force: true });
  rmSync(mimeApps, { force: true });
}

interface Visit {
  opened: URL;
  landed: string;
}

/** The browser's visits so far: the link it was given and where it landed. */
function visits(): Visit[] {
  const out: Visit[] = [];
  for (const line of readFileSync(browserLog, 'utf8').split('\n')) {
    if (line.startsWith('open ')) out.push({ opened: new URL(line.slice(5)), landed: '' });
    else if (line && out.length > 0) out[out.length - 1]!.landed = line;
  }
  return out;
}

/** The heading of the page the browser last landed on. */
function pageTitle(): string | undefined {
  return /<h1>([^<]*)<\/h1>/.exec(readFileSync(lastPage, 'utf8'))?.[1];
}

async function restartApp(): Promise<WebdriverIO.Browser> {
  await app?.close();
  app = await openApp();
  return app.browser;
}

/** Ticks both consent boxes (the buttons stay off until both are ticked). */
async function giveConsent(browser: WebdriverIO.Browser): Promise<void> {
  await waitFor(browser, 'sign-in');
  const google = browser.$('[data-testid="sign-in-google"]');
  expect(await google.isEnabled()).toBe(false);
  await browser.$('input[name="age18"]').click();
  expect(await google.isEnabled()).toBe(false);
  await browser.$('input[name="terms"]').click();
  expect(await google.isEnabled()).toBe(true);
}

async function signInWithGoogle(browser: WebdriverIO.Browser): Promise<void> {
  await giveConsent(browser);
  await browser.$('[data-testid="sign-in-google"]').click();
}

async function finishOnboarding(browser: WebdriverIO.Browser): Promise<void> {
  await waitFor(browser, 'onboarding', 30_000);
  await browser.$('input[name="age"]').setValue('41');
  await browser.$('input[name="weight"]').setValue('62');
  await browser.$('[data-testid="onboarding-next"]').click();
  await browser.$('[data-testid="onboarding-finish"]').click();
  await waitGone(browser, '[data-testid="onboarding"]');
  expect(await (await waitFor(browser, 'page-title')).getText()).toBe('Сегодня');
}

async function signOutFromFooter(browser: WebdriverIO.Browser): Promise<void> {
  await browser.$('[data-testid="account-footer"] button').click();
  await waitFor(browser, 'sign-in');
}

async function openAccountPage(browser: WebdriverIO.Browser): Promise<void> {
  await browser.keys(['Control', 'k']);
  await browser.$('[data-testid="palette"] input').setValue('Кабинет');
  await browser.keys('Enter');
  await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Кабинет');
}

const methodsCard = (browser: WebdriverIO.Browser) =>
  browser.$('//section[h2[normalize-space()="Способы входа"]]');

beforeAll(async () => {
  installBrowser();
  await startService();
}, 120_000);

afterAll(async () => {
  if (app) {
    // Leave no session behind for the other suites of this desktop session.
    await hostCall(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await stopService();
  rmSync(standIn.dataDir, { recursive: true, force: true });
  removeBrowser();
});

describe('sign-in with Google', () => {
  it('a refusal at Google brings back the sign-in screen with the reason', async () => {
    await control('/__test/google/next', { error: 'access_denied' });
    const browser = await restartApp();
    await signInWithGoogle(browser);
    const error = await waitFor(browser, 'sign-in-error', 30_000);
    expect(await error.getText()).toContain('вход отменён');
    await expectAccessible(browser, 'the sign-in screen with a refusal');
    expect(await browser.$('[data-testid="sign-in-google"]').isEnabled()).toBe(true);

    // The browser was sent to the consent page with PKCE and came back to the host's listener.
    await expect.poll(() => visits().at(-1)?.landed).toBeTruthy();
    const [visit, ...more] = visits();
    expect(more).toEqual([]);
    expect(visit!.opened.pathname).toBe('/google/o/oauth2/v2/auth');
    const q = visit!.opened.searchParams;
    expect(q.get('code_challenge_method')).toBe('S256');
    expect(q.get('scope')?.split(' ')).toEqual(expect.arrayContaining(['openid', 'email']));
    expect(q.get('redirect_uri')).toMatch(/^http:\/\/127\.0\.0\.1:\d+/);
    expect(visit!.landed).toMatch(/^landed 200 http:\/\/127\.0\.0\.1:\d+\/?\?error=access_denied/);
    expect(pageTitle()).toBe('Вход отменён');
    expect(await hostCall(browser, 'session_get')).toEqual({ ok: null });
  });

  it('a new Google account goes through onboarding into the application', async () => {
    await control('/__test/google/next', { identity: ANNA });
    const browser = await restartApp();
    await signInWithGoogle(browser);
    await finishOnboarding(browser);
    await shot('google-signed-in');
    expect(await browser.$('[data-testid="account-footer"]').getText()).toContain(ANNA.email);
    const session = (await hostCall(browser, 'session_get')) as {
      ok: { email: string; google_sub: string };
    };
    expect(session.ok.email).toBe(ANNA.email);
    expect(session.ok.google_sub).not.toBe('');
    await expect.poll(() => visits().at(-1)?.landed).toBeTruthy();
    const last = visits().at(-1)!;
    expect(last.landed).toMatch(/^landed 200 http:\/\/127\.0\.0\.1:\d+\/?\?code=/);
    expect(pageTitle()).toBe('Вход выполнен');
  });

  it('signing in again with the same account opens its vault without onboarding', async () => {
    const browser = app!.browser;
    await signOutFromFooter(browser);
    await control('/__test/google/next', { identity: ANNA });
    await signInWithGoogle(browser);
    await waitFor(browser, 'app', 30_000);
    await new Promise((r) => setTimeout(r, 500));
    expect(await browser.$('[data-testid="onboarding"]').isExisting()).toBe(false);
    expect(await browser.$('[data-testid="account-footer"]').getText()).toContain(ANNA.email);
  });
});

describe('linking Google to a Telegram account', () => {
  it('refuses a Google account of another user, links a free one, and it then signs in', async () => {
    let browser = app!.browser;
    await signOutFromFooter(browser);
    await giveConsent(browser);
    await browser.$('[data-testid="sign-in-telegram"]').click();
    const code = await (await waitFor(browser, 'confirm-code')).getText();
    // An id of this suite's own, so no vault left by another suite is reused.
    await control('/__test/telegram/confirm', {
      confirm_code: code,
      telegram_id: '700333',
      name: 'Телеграм Тест',
    });
    await waitFor(browser, 'bot-welcome');
    await browser.$('[data-testid="bot-welcome"] button.primary').click();
    await finishOnboarding(browser);

    const telegramAccount = (await hostCall(browser, 'session_get')) as {
      ok: { google_sub: string };
    };
    expect(telegramAccount.ok.google_sub).toMatch(/^tg-/);

    await openAccountPage(browser);
    const card = methodsCard(browser);
    await card.waitForDisplayed();
    await expect.poll(() => card.getText()).toContain('Google (запасной): Не подключён');
    const link = card.$('button=Привязать Google');

    await control('/__test/google/next', { identity: ANNA });
    await link.click();
    await expect
      .poll(() => card.getText(), { timeout: 30_000 })
      .toContain('Этот аккаунт Google уже привязан к другому аккаунту Ombrelune');
    expect(await card.getText()).toContain('Google (запасной): Не подключён');

    await control('/__test/google/next', { identity: BACKUP });
    await link.click();
    await expect
      .poll(() => card.getText(), { timeout: 30_000 })
      .toContain('Google привязан — им можно войти, если Telegram недоступен');
    await expect
      .poll(() => card.getText())
      .toContain(`Google (запасной): Подключён (${BACKUP.email})`);
    expect(await card.$('button=Привязать Google').isExisting()).toBe(false);
    await shot('google-linked');
    await expectAccessible(browser, 'the account page with Google linked');

    // The linked Google account is now a way into the same account and vault.
    browser = await restartApp();
    await waitFor(browser, 'app');
    await signOutFromFooter(browser);
    await control('/__test/google/next', { identity: BACKUP });
    await signInWithGoogle(browser);
    await waitFor(browser, 'app', 30_000);
    await new Promise((r) => setTimeout(r, 500));
    expect(await browser.$('[data-testid="onboarding"]').isExisting()).toBe(false);
    expect(await hostCall(browser, 'session_get')).toMatchObject({
      ok: { google_sub: telegramAccount.ok.google_sub, email: BACKUP.email },
    });
  });
});
