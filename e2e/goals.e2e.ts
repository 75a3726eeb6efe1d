// Goals in the real window: a long-term goal planned down to this month, both views, dropping
// with a reason, and the monthly review of an older stored month. Runs against the local
// stand-in started here with --test on its usual port.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import { expectAccessible, StandIn, hostValue, screenshot, signUpAs, waitGone } from './support';

const standIn = new StandIn('goals');
const startService = () => standIn.start();
const stopService = () => standIn.stop();
const shot = (name: string) => screenshot(app?.browser, name);

let app: AppSession | null = null;

/**
 * First run of an account of its own (so a vault left by another suite in this desktop
 * session is not reused): Telegram sign-in through the stand-in, the bot welcome, onboarding.
 */
function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700111',
    name: 'Goals E2E',
    age: '34',
    weight: '70',
  });
}

/** "YYYY-MM" of this month and the month before, in the app's (the system's) zone. */
function months(): { current: string; previous: string; previousLastDay: string } {
  const now = new Date();
  const ym = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}`;
  const lastOfPrevious = new Date(now.getFullYear(), now.getMonth(), 0);
  return {
    current: ym(now),
    previous: ym(lastOfPrevious),
    previousLastDay: `${ym(lastOfPrevious)}-${String(lastOfPrevious.getDate()).padStart(2, '0')}`,
  };
}

beforeAll(async () => {
  await startService();
  app = await openApp();
  await signUp(app.browser);
});

afterAll(async () => {
  if (app) {
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await stopService();
  rmSync(standIn.dataDir, { recursive: true, force: true });
});

describe('goals in the real window', () => {
  it('plans a long-term goal down to a month goal', async () => {
    const browser = app!.browser;
    await browser.keys(['Control', '2']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Цели');
    const empty = browser.$('.goals-empty');
    await empty.waitForDisplayed();
    expect(await empty.getText()).toContain('Пока нет целей');
    await expectAccessible(browser, 'goals, empty');
    await empty.$('button=Новая цель').click();

    let dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    expect(await dialog.$('select[name="level"]').getValue()).toBe('decade');
    await expectAccessible(browser, 'the new-goal dialog');
    await dialog.$('input[name="title"]').setValue('Жить у моря');
    // Typed day first, the interface language's order, at a person's pace (each part moves on
    // by itself once complete).
    await dialog.$('[role="spinbutton"]').click();
    for (const key of '31122035') {
      await browser.keys(key);
      await browser.pause(60);
    }
    await shot('goals-create-dialog');
    expect(await dialog.$('.date-input').getText()).toBe('31.12.2035');
    expect(await dialog.$('input[name="due_date"]').getValue()).toBe('2035-12-31');
    await dialog.$('button=Создать').click();

    const panel = browser.$('aside.goal-panel');
    await expect.poll(() => panel.$('h2').getText()).toBe('Жить у моря');
    const created = (await hostValue(browser, 'db_query', {
      sql: 'SELECT due_date FROM goals WHERE title = ?',
      params: ['Жить у моря'],
    })) as { due_date: string }[];
    expect(created[0]?.due_date).toBe('2035-12-31');
    await panel.$('button=Добавить подцель').click();
    dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    await dialog.$('select[name="level"]').selectByAttribute('value', 'month');
    await dialog.$('input[name="title"]').setValue('Выбрать город');
    await dialog.$('button=Создать').click();
    await expect.poll(() => panel.$('h2').getText()).toBe('Выбрать город');

    const monthColumn = browser.$('section.goal-column[aria-label="Месяц"]');
    await expect.poll(() => monthColumn.getText()).toContain('Выбрать город');
    expect(await browser.$('section.goal-column[aria-label="Год"]').getText()).toContain(
      'Нет целей',
    );

    await shot('goals-columns');
    await expectAccessible(browser, 'goals in columns with the panel');

    // Ctrl+N opens the form without defaults; Escape closes the form, not the panel.
    await browser.keys(['Control', 'n']);
    dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    expect(await dialog.$('select[name="level"]').getValue()).toBe('month');
    await browser.keys('Escape');
    await waitGone(browser, '[role="dialog"]');
    expect(await panel.isDisplayed()).toBe(true);
  });

  it('refuses 31 February in the date field and asks before Escape drops a filled form', async () => {
    const browser = app!.browser;
    const dialog = browser.$('[role="dialog"]');
    // 31 February: the field keeps what was typed, holds no date and says why.
    await browser.keys(['Control', 'n']);
    await dialog.waitForDisplayed();
    await dialog.$('input[name="title"]').setValue('Весенний поход');
    await dialog.$('[role="spinbutton"]').click();
    for (const key of '31022027') {
      await browser.keys(key);
      await browser.pause(60);
    }
    expect(await dialog.$('.date-input').getText()).toBe('31.02.2027');
    expect(await dialog.$('input[name="due_date"]').getValue()).toBe('');
    expect(await dialog.$('.date-field [role="alert"]').getText()).toBe('Такой даты нет');
    await shot('goals-no-such-date');
    // A filled form asks before Escape throws it away.
    await browser.keys('Escape');
    const question = browser.$('[data-testid="unsaved-dialog"]');
    await question.waitForDisplayed();
    await question.$('button=Остаться').click();
    expect(await dialog.$('input[name="title"]').getValue()).toBe('Весенний поход');
    // Focus goes back into the form once the question has gone.
    await waitGone(browser, '[data-testid="unsaved-dialog"]');
    await expect
      .poll(() =>
        browser.execute(() => Boolean(document.activeElement?.closest('[role="dialog"]'))),
      )
      .toBe(true);
    await browser.keys('Escape');
    await question.waitForDisplayed();
    await question.$('button=Не сохранять').click();
    await waitGone(browser, '[role="dialog"]');
  });

  it('switches to the tree view, which shows the month goal under the long-term one', async () => {
    const browser = app!.browser;
    await browser.$('button=Дерево').click();
    const nested = browser.$('.goal-tree .goal-tree-level .goal-tree-level');
    await nested.waitForDisplayed();
    expect(await nested.getText()).toContain('Выбрать город');
    expect(await browser.$('.goal-tree > .goal-tree-level > li').getText()).toContain(
      'Жить у моря',
    );
    await shot('goals-tree');
    await expectAccessible(browser, 'the goal tree');
    // The choice is stored and survives a reload.
    await browser.refresh();
    await browser.$('.goal-tree').waitForDisplayed({ timeout: 20_000 });
  });

  it('drops a goal with a reason', async () => {
    const browser = app!.browser;
    await browser.$('button.goal-card*=Выбрать город').click();
    const panel = browser.$('aside.goal-panel');
    await panel.$('button=Отказаться').click();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    await expectAccessible(browser, 'the drop dialog');
    await dialog.$('textarea').setValue('Остаюсь в городе');
    await dialog.$('button=Отказаться').click();
    await expect.poll(() => panel.getText()).toContain('Причина: Остаюсь в городе');
    expect(await panel.$('.goal-panel-meta').getText()).toContain('Отказ');
    // The list shows active goals only, so the dropped one leaves it.
    await expect.poll(() => browser.$('.goals-list').getText()).not.toContain('Выбрать город');
  });

  it('offers the monthly review when the stored month is older', async () => {
    const browser = app!.browser;
    const { current, previousLastDay } = months();
    const stamp = new Date().toISOString();
    await hostValue(browser, 'db_execute', {
      sql: 'INSERT INTO goals (id, level, title, area, due_date, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      params: ['e2e-last-month', 'month', 'Сдать отчёт', 'career', previousLastDay, stamp, stamp],
    });
    await hostValue(browser, 'db_execute', {
      sql: "INSERT INTO settings (key, value) VALUES ('goals.last_review_month', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      params: [JSON.stringify('2000-01')],
    });
    await browser.refresh();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed({ timeout: 20_000 });
    expect(await dialog.getText()).toContain('Обзор месяца');
    expect(await dialog.getText()).toContain('Сдать отчёт');
    await shot('goals-monthly-review');
    await expectAccessible(browser, 'the monthly review');
    await dialog.$('button=Перенести на этот месяц').click();
    await dialog.$('button=Дальше').click();
    await expect.poll(() => dialog.getText()).toContain('Поставьте цели на этот месяц');
    await dialog.$('input').setValue('Найти квартиру');
    await dialog.$('button=Готово').click();
    await waitGone(browser, '[role="dialog"]');

    const stored = (await hostValue(browser, 'db_query', {
      sql: "SELECT value FROM settings WHERE key = 'goals.last_review_month'",
      params: [],
    })) as { value: string }[];
    expect(stored[0]?.value).toBe(JSON.stringify(current));
    const rows = (await hostValue(browser, 'db_query', {
      sql: 'SELECT title, due_date FROM goals WHERE title IN (?, ?) ORDER BY title',
      params: ['Найти квартиру', 'Сдать отчёт'],
    })) as { title: string; due_date: string }[];
    expect(rows.map((r) => r.due_date.slice(0, 7))).toEqual([current, current]);
  });
});
