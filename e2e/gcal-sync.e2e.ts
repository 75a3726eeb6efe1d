// Google Calendar two-way sync in the real window: the account card connects through the
// stand-in's consent page (the host's loopback listener gets the redirect from a small curl-based
// "browser"), a consent left unanswered is cancelled, a Google event shows in the week view, and a
// local edit of it reaches the stand-in; beside the calendar the link's card shows a send Google
// refused, the event editor tells why, and a run by hand sends it.
import { chmodSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import {
  SERVICE,
  StandIn,
  expectAccessible,
  hostValue,
  signUpAs,
  waitGone,
  screenshotsInBothThemes,
} from './support';

const standIn = new StandIn('gcal');
const control = (path: string, body?: unknown) => standIn.control(path, body);

// A Google account of this run's own, so a stand-in that outlived an earlier run changes nothing.
const RUN = Date.now().toString(36);
const GOOGLE = {
  sub: `gcal-e2e-7302-${RUN}`,
  email: `gcal-e2e-${RUN}@example.org`,
  name: 'Календарь E2E',
};

let app: AppSession | null = null;

function sessionDir(name: string): string {
  const dir = process.env[name];
  if (!dir || process.env.OMBRELUNE_IN_SESSION !== '1') {
    throw new Error('run this suite under scripts/with-desktop-session');
  }
  return dir;
}

const browserDir = join(sessionDir('XDG_STATE_HOME'), 'e2e-gcal-browser');
const desktopFile = join(sessionDir('XDG_DATA_HOME'), 'applications', 'e2e-gcal-browser.desktop');
const mimeApps = join(sessionDir('XDG_CONFIG_HOME'), 'mimeapps.list');
const away = join(browserDir, 'away');

/** Makes a curl script the session's default handler for http links: it follows redirects, so
 * the stand-in's consent (approved at once in its test mode) comes back to the host. */
function installBrowser(): void {
  mkdirSync(browserDir, { recursive: true });
  const script = join(browserDir, 'browser');
  // While the "away" file exists the person never answers in the browser.
  writeFileSync(
    script,
    `#!/bin/sh\n[ -e '${away}' ] && exit 0\ncurl -sS -L --max-redirs 10 -o /dev/null "$1" >/dev/null 2>&1\n`,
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
      'x-scheme-handler/http=e2e-gcal-browser.desktop',
      'x-scheme-handler/https=e2e-gcal-browser.desktop',
      '',
    ].join('\n'),
  );
}

function removeBrowser(): void {
  rmSync(browserDir, { recursive: true, force: true });
  rmSync(desktopFile, { force: true });
  rmSync(mimeApps, { force: true });
}

/** Telegram sign-in through the stand-in, then the bot welcome and onboarding when they come. */
function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '7302',
    name: 'Google Calendar E2E',
    age: '38',
    weight: '66',
  });
}

/** The app's (the system's) today as "YYYY-MM-DD", and an instant at `hour` o'clock of it. */
function today(hour = 0): { date: string; at: string } {
  const now = new Date();
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate(), hour);
  const date = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  return { date, at: d.toISOString() };
}

interface GoogleSide {
  calendars: { id: string; primary: boolean }[];
  events: Record<string, { id: string; summary?: string; status: string }[]>;
}

async function googleSide(): Promise<GoogleSide> {
  const r = await fetch(`${SERVICE}/__test/google/calendar?sub=${GOOGLE.sub}`);
  return (await r.json()) as GoogleSide;
}

const card = (browser: WebdriverIO.Browser) => browser.$('[data-testid="gcal-card"]');
const sideCard = (browser: WebdriverIO.Browser) => browser.$('[data-testid="gcal-side"]');

async function openAccount(browser: WebdriverIO.Browser): Promise<void> {
  await browser.$('[data-testid="nav-account"]').click();
  // The page is loaded on first use: on a busy machine that takes more than a second.
  await expect
    .poll(() => browser.$('[data-testid="page-title"]').getText(), { timeout: 10_000 })
    .toBe('Кабинет');
  await card(browser).scrollIntoView();
}

beforeAll(async () => {
  installBrowser();
  await standIn.start();
  app = await openApp();
  await signUp(app.browser);
}, 120_000);

afterAll(async () => {
  if (app) {
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await standIn.stop();
  rmSync(standIn.dataDir, { recursive: true, force: true });
  removeBrowser();
});

describe('Google Calendar sync in the real window', () => {
  it('a consent left unanswered in the browser is cancelled from the card', async () => {
    const browser = app!.browser;
    await openAccount(browser);
    const connect = card(browser).$('[data-testid="gcal-connect"]');
    expect(await connect.getText()).toBe('Подключить');
    await expectAccessible(browser, 'the Google Calendar card, not connected');
    await screenshotsInBothThemes(browser, 'gcal-card-off');

    // The person leaves the consent page unanswered: the host's listener keeps waiting.
    writeFileSync(away, '');
    await connect.click();
    await expect.poll(() => connect.getText()).toBe('Подтвердите доступ в браузере…');
    const cancel = card(browser).$('[data-testid="gcal-cancel"]');
    await cancel.waitForDisplayed();
    await screenshotsInBothThemes(browser, 'gcal-card-waiting');
    await cancel.click();
    await expect.poll(() => connect.getText(), { timeout: 10_000 }).toBe('Подключить');
    expect(await card(browser).$('[role="alert"]').isExisting()).toBe(false);
    rmSync(away, { force: true });
  });

  it('connects, shows a Google event in the week, and sends a local edit back', async () => {
    const browser = app!.browser;
    // The fake Google account this suite uses, with one event today at 10:00.
    await control('/__test/google/next', { identity: GOOGLE });
    // The stand-in makes the account's calendars on first use; the primary one is named after it.
    const primary = (await googleSide()).calendars.find((c) => c.primary)!.id;
    await control('/__test/google/events', {
      sub: GOOGLE.sub,
      calendar_id: primary,
      event: {
        summary: 'Созвон из Google',
        start: { dateTime: today(10).at },
        end: { dateTime: today(11).at },
      },
    });

    await card(browser).$('[data-testid="gcal-connect"]').click();
    const primarySwitch = card(browser).$(`input[id="gcal-cal-gc:${primary}"]`);
    await primarySwitch.waitForExist({ timeout: 30_000 });
    expect(await primarySwitch.isSelected()).toBe(true);
    const work = card(browser).$('label*=Работа');
    expect(await work.isExisting()).toBe(true);
    await expect
      .poll(() => card(browser).$('[data-testid="gcal-last-sync"]').getText(), { timeout: 20_000 })
      .not.toContain('ещё не было');
    expect(await card(browser).getText()).toContain('Подключено');
    await expectAccessible(browser, 'the Google Calendar card, connected');
    await screenshotsInBothThemes(browser, 'gcal-card-on');

    await browser.$('[data-testid="nav-calendar"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Календарь');
    await browser.$('button=Неделя').click();
    const { date } = today();
    const pulled = browser.$(`.cal-day-col[data-date="${date}"]`).$('.cal-event*=Созвон из Google');
    await pulled.waitForDisplayed({ timeout: 20_000 });
    await expectAccessible(browser, 'the week with a Google event');
    await screenshotsInBothThemes(browser, 'gcal-week');

    await pulled.click();
    const dialog = browser.$('[data-testid="cal-editor"]');
    await dialog.waitForDisplayed();
    const title = dialog.$('input[name="title"]');
    await title.clearValue();
    await title.setValue('Созвон перенесён');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="cal-editor"]');
    await browser
      .$(`.cal-day-col[data-date="${date}"]`)
      .$('.cal-event*=Созвон перенесён')
      .waitForDisplayed();

    // The job sends the edit a few seconds after the write.
    await expect
      .poll(
        async () =>
          (await googleSide()).events[primary]
            ?.filter((e) => e.status !== 'cancelled')
            .map((e) => e.summary),
        { timeout: 30_000, interval: 500 },
      )
      .toEqual(['Созвон перенесён']);
    const sent = () =>
      hostValue(browser, 'db_query', {
        sql: "SELECT gsync_dirty, gsync_error FROM calendar_events WHERE id LIKE 'g:%'",
        params: [],
      });
    await expect.poll(sent).toEqual([{ gsync_dirty: 0, gsync_error: null }]);
  }, 150_000);

  it('beside the calendar: a send Google refused, its reason in the editor, and a run by hand', async () => {
    const browser = app!.browser;
    const primary = (await googleSide()).calendars.find((c) => c.primary)!.id;
    const side = sideCard(browser);
    await side.scrollIntoView();
    expect(await side.getText()).toContain('Подключено');
    expect(await side.$('[data-testid="gcal-last-sync"]').getText()).not.toContain('ещё не было');
    // (the driver reads the resolved address of a link)
    expect(await side.$('a=Календари и отключение — в Кабинете').getAttribute('href')).toMatch(
      /#\/account$/,
    );
    await expectAccessible(browser, 'the calendar page with the Google Calendar card');
    await screenshotsInBothThemes(browser, 'gcal-calendar-card');

    // Google refuses the next send of this event once.
    const googleId = (
      (await hostValue(browser, 'db_query', {
        sql: "SELECT google_id FROM calendar_events WHERE id LIKE 'g:%'",
        params: [],
      })) as { google_id: string }[]
    )[0]!.google_id;
    await control('/__test/faults', {
      path: `/google/calendar/v3/calendars/${encodeURIComponent(primary)}/events/${googleId}`,
      status: 500,
    });
    const { date } = today();
    const chip = (text: string) =>
      browser.$(`.cal-day-col[data-date="${date}"]`).$(`.cal-event*=${text}`);
    await chip('Созвон перенесён').click();
    const dialog = browser.$('[data-testid="cal-editor"]');
    await dialog.waitForDisplayed();
    const title = dialog.$('input[name="title"]');
    await title.clearValue();
    await title.setValue('Созвон в пятницу');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="cal-editor"]');

    // The job's run after the write meets the refusal; the card lists it.
    const errors = side.$('[data-testid="gcal-push-errors"]');
    await errors.waitForDisplayed({ timeout: 30_000 });
    expect(await errors.getText()).toBe('Созвон в пятницу: HTTP 500');

    await chip('Созвон в пятницу').click();
    await dialog.waitForDisplayed();
    const reason = dialog.$('[data-testid="cal-gsync-error"]');
    await reason.waitForDisplayed({ timeout: 10_000 });
    expect(await reason.getText()).toContain('Не отправлено в Google: HTTP 500');
    await expectAccessible(browser, 'the event editor with a refused send');
    await screenshotsInBothThemes(browser, 'gcal-editor-error');
    await dialog.$('button=Отмена').click();
    await waitGone(browser, '[data-testid="cal-editor"]');

    await side.$('[data-testid="gcal-sync"]').click();
    await expect
      .poll(
        async () =>
          (await googleSide()).events[primary]
            ?.filter((e) => e.status !== 'cancelled')
            .map((e) => e.summary),
        { timeout: 20_000, interval: 500 },
      )
      .toEqual(['Созвон в пятницу']);
    await errors.waitForExist({ reverse: true, timeout: 10_000 });
    await chip('Созвон в пятницу').click();
    await dialog.waitForDisplayed();
    expect(await dialog.$('[data-testid="cal-gsync-error"]').isExisting()).toBe(false);
    await dialog.$('button=Отмена').click();
    await waitGone(browser, '[data-testid="cal-editor"]');
  }, 120_000);
});
