// Tasks in the real window: a line typed in plain Russian lands under "Завтра" with its
// priority marks, is dragged to "Сегодня" and completed from the keyboard. Runs against the
// local stand-in started here with --test on its usual port.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import { expectAccessible, StandIn, hostValue, screenshot, signUpAs, waitGone } from './support';

const standIn = new StandIn('tasks');
const shot = (name: string) => screenshot(app?.browser, name);

let app: AppSession | null = null;

/** First run of an account of its own: Telegram sign-in, the bot welcome, onboarding. */
function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700242',
    name: 'Tasks E2E',
    age: '34',
    weight: '70',
  });
}

/** Today and tomorrow as "YYYY-MM-DD" in the system's zone, which the app also uses. */
function days(): { today: string; tomorrow: string } {
  const key = (d: Date) =>
    `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const now = new Date();
  return {
    today: key(now),
    tomorrow: key(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1)),
  };
}

const group = (browser: WebdriverIO.Browser, name: string) =>
  browser.$(`section[data-task-group="${name}"]`);

async function storedTask(browser: WebdriverIO.Browser) {
  const rows = (await hostValue(browser, 'db_query', {
    sql: 'SELECT title, due_date, due_time, priority, status FROM tasks WHERE deleted_at IS NULL',
    params: [],
  })) as { title: string; due_date: string; due_time: string; priority: number; status: string }[];
  return rows;
}

beforeAll(async () => {
  await standIn.start();
  app = await openApp();
  await signUp(app.browser);
});

afterAll(async () => {
  if (app) {
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await standIn.stop();
  rmSync(standIn.dataDir, { recursive: true, force: true });
});

describe('tasks in the real window', () => {
  it('adds a task typed in plain words under "Завтра" with two priority marks', async () => {
    const browser = app!.browser;
    await browser.keys(['Control', '3']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Задачи');
    const empty = browser.$('.task-empty');
    await empty.waitForDisplayed();
    expect(await empty.getText()).toContain('Задач пока нет');
    await expectAccessible(browser, 'tasks, empty');

    // Ctrl+N on this page puts the caret into the entry line; Enter adds.
    await browser.$('h1').click();
    await browser.keys(['Control', 'n']);
    await expect
      .poll(() => browser.execute(() => document.activeElement?.getAttribute('name')))
      .toBe('quick');
    // One key at a time: the driver drops the second of two equal keys sent together ("00").
    for (const key of 'Позвонить маме завтра в 15:00 !2') await browser.keys(key);
    await browser.keys('Enter');

    const row = group(browser, 'tomorrow').$('li*=Позвонить маме');
    await row.waitForDisplayed();
    expect(await row.$('.task-marks [aria-hidden="true"]').getText()).toBe('!!');
    expect(await row.$('.task-due').getText()).toContain('15:00');
    expect(await group(browser, 'tomorrow').$('h2').getText()).toBe('Завтра · 1');
    expect(await browser.$('input[name="quick"]').getValue()).toBe('');
    const { tomorrow } = days();
    expect(await storedTask(browser)).toEqual([
      {
        title: 'Позвонить маме',
        due_date: tomorrow,
        due_time: '15:00',
        priority: 2,
        status: 'open',
      },
    ]);
    await shot('tasks-light');
    await expectAccessible(browser, 'tasks with one task');
  });

  it('drags the task to "Сегодня"', async () => {
    const browser = app!.browser;
    const title = group(browser, 'tomorrow').$('button.task-title');
    // Press, move a little so the press becomes a drag (the empty groups appear as drop
    // zones), then release over "Сегодня".
    await browser
      .action('pointer')
      .move({ origin: title })
      .down()
      .move({ origin: 'pointer', x: 15, y: 10 })
      .move({ origin: 'pointer', x: 15, y: 10 })
      .perform(true);
    const todayZone = group(browser, 'today');
    await todayZone.waitForDisplayed();
    expect(await todayZone.getText()).toContain('Перетащите сюда');
    expect(await group(browser, 'overdue').isExisting()).toBe(false);
    await shot('tasks-dragging');
    await browser.action('pointer').move({ origin: todayZone }).up().perform();

    const { today } = days();
    await expect.poll(async () => (await storedTask(browser))[0]?.due_date).toBe(today);
    await group(browser, 'today').$('li*=Позвонить маме').waitForDisplayed();
    await waitGone(browser, 'section[data-task-group="tomorrow"]');
    // The release opened no dialog.
    expect(await browser.$('[role="dialog"]').isExisting()).toBe(false);
  });

  it('opens the task in its dialog', async () => {
    const browser = app!.browser;
    await group(browser, 'today').$('button.task-title').click();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    expect(await dialog.$('input[name="title"]').getValue()).toBe('Позвонить маме');
    expect(await browser.getUrl()).toContain('open=');
    await expectAccessible(browser, 'the task dialog');
    await shot('tasks-dialog');
    await browser.keys('Escape');
    await waitGone(browser, '[role="dialog"]');
    expect(await browser.getUrl()).not.toContain('open=');
  });

  it('completes the task from the keyboard, in both themes', async () => {
    const browser = app!.browser;
    const box = await group(browser, 'today').$('input.task-check');
    await browser.execute((el: HTMLElement) => el.focus(), box as unknown as HTMLElement);
    await browser.keys(' ');
    await expect.poll(async () => (await storedTask(browser))[0]?.status).toBe('done');
    const done = group(browser, 'done');
    await expect.poll(() => done.$('h2').getText()).toBe('▸ Выполнено · 1');
    await done.$('button.task-group-toggle').click();
    await done.$('li*=Позвонить маме').waitForDisplayed();
    await shot('tasks-done-light');
    await expectAccessible(browser, 'tasks with the done group open');

    await browser.$('[data-testid="theme-dark"]').click();
    await expect
      .poll(() => browser.execute(() => document.documentElement.dataset.theme))
      .toBe('dark');
    await shot('tasks-done-dark');
    await browser.$('[data-testid="theme-light"]').click();

    // A window 1024 px wide still shows every part of a row.
    await browser.setWindowSize(1024, 768);
    await expect.poll(() => browser.execute(() => window.innerWidth)).toBeLessThanOrEqual(1024);
    await expect
      .poll(() =>
        browser.execute(() => {
          const move = document.querySelector('.task-row .task-move')!.getBoundingClientRect();
          return move.right <= document.documentElement.clientWidth && move.width > 0;
        }),
      )
      .toBe(true);
    await shot('tasks-1024');
  });
});
