// Habits in the real window: a habit on three weekdays (today's among them) made in the
// editor, ticked from the keyboard, its streak and its year grid; pictures in both palettes.
// Runs against the local stand-in started here with --test on its usual port.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import { expectAccessible, StandIn, hostValue, screenshot, signUpAs, waitGone } from './support';

const standIn = new StandIn('habits');
/** A picture once the last changes are painted (a shot taken at once may show the frame before). */
async function shot(name: string): Promise<void> {
  const browser = app?.browser;
  if (!browser) return;
  await browser.executeAsync((done: () => void) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done())),
  );
  await browser.pause(300);
  await screenshot(browser, name);
}

let app: AppSession | null = null;

/** First run of an account of its own: Telegram sign-in through the stand-in, onboarding. */
function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700252',
    name: 'Habits E2E',
    age: '34',
    weight: '70',
  });
}

/** Today in the app's (the system's) zone: "YYYY-MM-DD" and its ISO weekday. */
function today(): { date: string; weekday: number } {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return {
    date: `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`,
    weekday: now.getDay() === 0 ? 7 : now.getDay(),
  };
}

const SHORT = ['пн', 'вт', 'ср', 'чт', 'пт', 'сб', 'вс'];

async function palette(browser: WebdriverIO.Browser, theme: 'light' | 'dark'): Promise<void> {
  await browser.$(`[data-testid="theme-${theme}"]`).click();
  await expect
    .poll(() => browser.execute(() => document.documentElement.dataset.theme))
    .toBe(theme);
}

/** The day `n` days before `date` ("YYYY-MM-DD"). */
function before(date: string, n: number): string {
  const d = new Date(`${date}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() - n);
  return d.toISOString().slice(0, 10);
}

async function seedHistory(browser: WebdriverIO.Browser, date: string): Promise<void> {
  const stamp = new Date().toISOString();
  const habits: [string, string, string, string | null, number, number[]][] = [
    // id, title, schedule, its JSON, age in days, days back that were ticked
    ['e2e-reading', 'Чтение', 'daily', null, 40, [...Array(39).keys()].map((i) => i + 2)],
    ['e2e-pool', 'Бассейн', 'times_per_week', '{"times":3}', 30, [1, 3, 5, 8, 9, 12, 15, 16]],
  ];
  for (const [id, title, type, json, age, ticked] of habits) {
    await hostValue(browser, 'db_execute', {
      sql:
        'INSERT INTO habits (id, title, schedule_type, schedule_json, sort, created_at, updated_at) ' +
        'VALUES (?, ?, ?, ?, (SELECT COALESCE(MAX(sort), 0) + 1 FROM habits), ?, ?)',
      params: [id, title, type, json, `${before(date, age)}T12:00:00.000Z`, stamp],
    });
    for (const back of ticked) {
      await hostValue(browser, 'db_execute', {
        sql: 'INSERT INTO habit_checks (habit_id, date, done, updated_at) VALUES (?, ?, 1, ?)',
        params: [id, before(date, back), stamp],
      });
    }
  }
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

describe('habits in the real window', () => {
  // Today's weekday and the two two and four days on, so today is one of the three.
  const { date, weekday } = today();
  const days = [weekday, ((weekday + 1) % 7) + 1, ((weekday + 3) % 7) + 1].sort((a, b) => a - b);

  it('creates a habit on three weekdays in the editor', async () => {
    const browser = app!.browser;
    await palette(browser, 'light');
    await browser.$('[data-testid="nav-habits"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Привычки');
    const empty = browser.$('.habits-empty');
    await empty.waitForDisplayed();
    expect(await empty.getText()).toContain('Привычек пока нет');
    await shot('habits-empty-light');
    await expectAccessible(browser, 'habits, empty');
    await empty.$('button=Новая привычка').click();

    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    await dialog.$('input[name="title"]').setValue('Зарядка');
    await dialog.$('input[name="min_version"]').setValue('5 приседаний');
    await dialog.$('select[name="schedule_type"]').selectByAttribute('value', 'weekdays');
    // Monday to Friday come chosen; make it exactly the three days.
    for (let d = 1; d <= 7; d += 1) {
      const toggle = dialog.$(`button.habit-day=${SHORT[d - 1]}`);
      const pressed = (await toggle.getAttribute('aria-pressed')) === 'true';
      if (pressed !== days.includes(d)) await toggle.click();
    }
    await dialog.$('input[name="remind_at"]').setValue('7:30');
    await shot('habits-editor-light');
    await expectAccessible(browser, 'the habit editor');
    await dialog.$('button=Создать').click();
    await waitGone(browser, '[role="dialog"]');

    const rows = (await hostValue(browser, 'db_query', {
      sql: 'SELECT title, min_version, schedule_type, schedule_json, remind_at FROM habits',
      params: [],
    })) as Record<string, string>[];
    expect(rows).toEqual([
      {
        title: 'Зарядка',
        min_version: '5 приседаний',
        schedule_type: 'weekdays',
        schedule_json: JSON.stringify(days),
        remind_at: '07:30',
      },
    ]);
    const card = browser.$('article.habit-card');
    await card.waitForDisplayed();
    expect(await card.getText()).toContain(days.map((d) => SHORT[d - 1]).join(', '));
    const alarm = card.$('svg[aria-label="Напомнить в боте"]');
    expect(await alarm.isDisplayed()).toBe(true);
    expect(await card.$('.habit-remind').getText()).toBe('07:30');
  });

  it('ticks today from the keyboard and shows the streak and the year grid', async () => {
    const browser = app!.browser;
    const card = browser.$('article.habit-card');
    expect(await card.$('.habit-streak').getText()).toContain('0 дн.');
    // Focus the tick and press Space, as a keyboard user would.
    await card.$('input.habit-check').click();
    await expect.poll(() => card.$('.habit-streak').getText()).toContain('1 дн.');
    await browser.keys(' ');
    await expect.poll(() => card.$('.habit-streak').getText()).toContain('0 дн.');
    await browser.keys(' ');
    await expect.poll(() => card.$('.habit-streak').getText()).toContain('1 дн.');
    expect(await card.$('input.habit-check').isSelected()).toBe(true);
    expect(await card.$('.habit-title').getAttribute('class')).toContain('done');
    expect(await card.getText()).toContain('За 30 дней: 100%');
    const checks = (await hostValue(browser, 'db_query', {
      sql: 'SELECT date, done FROM habit_checks',
      params: [],
    })) as { date: string; done: number }[];
    expect(checks).toEqual([{ date, done: 1 }]);

    // The year grid: 53 weeks, today's cell filled, each cell's tooltip its date.
    const grid = card.$('.habit-grid');
    await grid.scrollIntoView();
    expect(await grid.getAttribute('aria-label')).toBe('Отметки за год: Зарядка');
    expect(await card.$$('.habit-grid-week').length).toBe(53);
    const cell = card.$(`.habit-cell[data-date="${date}"]`);
    expect(await cell.getAttribute('class')).toContain('habit-cell-done');
    expect(await cell.getAttribute('title')).toMatch(/\d{4}/);
    await cell.moveTo();

    // Two more habits with a history, for pictures of what a habit shows over time: a daily
    // one missed yesterday (the come-back hint, the freeze when yesterday was this week) and a
    // weekly count.
    await seedHistory(browser, date);
    await browser.refresh();
    const reading = browser.$('article.habit-card[data-habit="e2e-reading"]');
    await reading.waitForDisplayed({ timeout: 20_000 });
    expect(await reading.getText()).toContain('Вернитесь сегодня — серия продолжится');
    expect(await browser.$('article.habit-card[data-habit="e2e-pool"]').getText()).toContain(
      'На этой неделе:',
    );
    await shot('habits-list-light');
    await expectAccessible(browser, 'the habits list');

    await palette(browser, 'dark');
    await shot('habits-list-dark');
    await card.$('button*=Изменить').click();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    await shot('habits-editor-dark');
    await expectAccessible(browser, 'the editor of a habit');
    await browser.keys('Escape');
    await waitGone(browser, '[role="dialog"]');
    await palette(browser, 'light');
  });
});
