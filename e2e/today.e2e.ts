// Today in the real window: every card on a vault with data, a focus star, the morning plan
// (a leftover moved, three main tasks, a task dropped on a free window gets that start time),
// the day summary (an unfinished task moved to tomorrow, the diary line), the weekly review's
// answers, and "Спланировать день" applying a plan from the stand-in. Light and dark pictures
// of each screen, axe in both palettes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import {
  expectAccessible,
  StandIn,
  hostValue,
  signUpAs,
  waitGone,
  screenshotsInBothThemes,
} from './support';

const standIn = new StandIn('today');
let app: AppSession | null = null;

/** A light and a dark picture of the screen as it is. */
async function shots(name: string): Promise<void> {
  if (!app) return;
  await screenshotsInBothThemes(app.browser, `today-${name}`);
}

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '7303',
    name: 'Today E2E',
    age: '34',
    weight: '70',
  });
}

type Row = Record<string, unknown>;
const query = async (sql: string, params: unknown[] = []) =>
  (await hostValue(app!.browser, 'db_query', { sql, params })) as Row[];
const exec = (sql: string, params: unknown[] = []) =>
  hostValue(app!.browser, 'db_execute', { sql, params });

/** Local dates and the minute of the day in the window. */
async function clock(): Promise<{
  today: string;
  yesterday: string;
  tomorrow: string;
  minute: number;
}> {
  return (await app!.browser.execute(() => {
    const key = (d: Date) =>
      `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    const now = new Date();
    const day = (n: number) => new Date(now.getFullYear(), now.getMonth(), now.getDate() + n, 12);
    return {
      today: key(now),
      yesterday: key(day(-1)),
      tomorrow: key(day(1)),
      minute: now.getHours() * 60 + now.getMinutes(),
    };
  })) as { today: string; yesterday: string; tomorrow: string; minute: number };
}

const taskOf = async (title: string) =>
  (await query('SELECT due_date, due_time, status FROM tasks WHERE title = ?', [title]))[0];

beforeAll(async () => {
  await standIn.start();
  app = await openApp();
  await app.browser.execute(() => localStorage.setItem('ombrel.locale', 'ru'));
  await app.browser.refresh();
  await signUp(app.browser);

  // A vault with a day's worth of data, written straight into the store.
  const { today, yesterday } = await clock();
  const at = new Date().toISOString();
  const lastDay = new Date(Number(today.slice(0, 4)), Number(today.slice(5, 7)), 0).getDate();
  const monthEnd = `${today.slice(0, 7)}-${String(lastDay).padStart(2, '0')}`;
  const task = (id: string, title: string, due: string | null, time: string | null = null) =>
    exec(
      'INSERT INTO tasks (id, title, due_date, due_time, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)',
      [id, title, due, time, at, at],
    );
  await task('e2e-t1', 'Хвост со вчера', yesterday);
  await task('e2e-t2', 'Написать отчёт', today);
  await task('e2e-t3', 'Оплатить счета', today);
  await task('e2e-t4', 'Позвонить врачу', today);
  await task('e2e-t5', 'Идея без срока', null);
  await exec(
    "INSERT INTO habits (id, title, schedule_type, created_at, updated_at) VALUES ('e2e-h1', 'Зарядка', 'daily', ?, ?)",
    [at, at],
  );
  await exec(
    "INSERT INTO goals (id, level, title, area, due_date, created_at, updated_at) VALUES ('e2e-g1', 'month', 'Пробежать 50 км', 'health', ?, ?, ?)",
    [monthEnd, at, at],
  );
  await exec(
    "INSERT INTO health_weight (id, date, kg, created_at, updated_at) VALUES ('e2e-w1', ?, 71.5, ?, ?) ON CONFLICT(date) DO UPDATE SET kg = excluded.kg",
    [today, at, at],
  );
  await exec(
    "INSERT OR IGNORE INTO calendars (id, name, color, created_at, updated_at) VALUES ('def-cal-personal', 'Личный', '#4338ca', ?, ?)",
    [at, at],
  );
  // An event late in the evening, after anything the plan below could use; with a norm of one
  // hour its 75 minutes overload the day.
  const start = new Date(`${today}T21:00:00`).toISOString();
  const end = new Date(`${today}T22:15:00`).toISOString();
  await exec(
    "INSERT INTO settings (key, value) VALUES ('calendar.day_overload_hours', '1') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
  );
  await exec(
    "INSERT INTO calendar_events (id, calendar_id, title, start_utc, end_utc, goal_id, goal_weight, created_at, updated_at) VALUES ('e2e-ev1', 'def-cal-personal', 'Пробежка', ?, ?, 'e2e-g1', 2, ?, ?)",
    [start, end, at, at],
  );
  await app.browser.refresh();
  // The stand-in may wait for another suite's to leave the port first.
}, 180_000);

afterAll(async () => {
  if (app) {
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await standIn.stop();
});

describe('Today in the real window', () => {
  it('shows every card of a day with data, and a star puts a task first', async () => {
    const browser = app!.browser;
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Сегодня');
    const cards = () =>
      browser.execute(() =>
        [...document.querySelectorAll('.today-grid h2')].map((h) => h.textContent ?? ''),
      );
    await expect
      .poll(cards, { timeout: 20_000 })
      .toEqual([
        'События дня',
        'Задачи на сегодня',
        'Входящие',
        'Привычки на сегодня',
        'Время к целям',
        'Цели месяца',
        'Активность',
        'Деньги',
      ]);
    const tasks = browser.$('[data-testid="today-tasks"]');
    await expect.poll(() => tasks.getText()).toContain('Позвонить врачу');
    expect(await browser.$('.today-grid').getText()).toContain('Пробежка');
    expect(await browser.$('[data-testid="today-habits"]').getText()).toContain('Зарядка');
    expect(await browser.$('[data-testid="today-goals"]').getText()).toContain('Пробежать 50 км');
    expect(await browser.$('.today-grid').getText()).toContain('Последний вес: 71,5 кг');
    // The overload line stands between the header and the cards.
    const overload = browser.$('.today-head + [data-testid="today-overload"] + .today-grid');
    await overload.waitForExist();
    expect(await browser.$('[data-testid="today-overload"]').getText()).toBe(
      'День перегружен на 15 мин. Запланировано 1 ч 15 мин событий со временем при норме 1 ч — что-то можно перенести или отменить.',
    );

    await tasks.$('button[aria-label="Главное дело: Позвонить врачу"]').click();
    await expect
      .poll(async () => (await tasks.$$('.today-task-title'))[0]?.getText())
      .toBe('Позвонить врачу');
    await shots('page');
    await expectAccessible(browser, 'the Today page');
  });

  it('drags an inbox task onto "Задачи на сегодня"', async () => {
    const browser = app!.browser;
    const { today } = await clock();
    const row = browser.$('[data-testid="today-inbox"] li[data-task-id="e2e-t5"]');
    await row.waitForDisplayed();
    await browser
      .action('pointer')
      .move({ origin: row, x: 40, y: 0 })
      .down()
      .move({ origin: 'pointer', x: 15, y: 10 })
      .move({ origin: 'pointer', x: 15, y: 10 })
      .perform(true);
    await browser
      .action('pointer')
      .move({ origin: browser.$('[data-testid="today-tasks"] h2') })
      .up()
      .perform();
    await expect.poll(async () => (await taskOf('Идея без срока'))?.due_date).toBe(today);
  });

  it('runs the morning plan: a leftover to today, three main tasks, a task dropped on a window', async () => {
    const browser = app!.browser;
    const { today, minute } = await clock();
    await browser.$('button=Утренний план').click();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    expect(await dialog.getText()).toContain('Шаг 1 из 3');
    await dialog.$('[role="group"][aria-label="Хвост со вчера"]').$('button=Сегодня').click();
    await expect.poll(() => dialog.getText()).toContain('Хвостов со вчера нет 👍');
    expect((await taskOf('Хвост со вчера'))?.due_date).toBe(today);
    await shots('morning-1');
    await expectAccessible(browser, 'the morning plan, step 1');

    await dialog.$('button=Дальше').click();
    await expect.poll(() => dialog.getText()).toContain('Шаг 2 из 3');
    // "Позвонить врачу" is starred already; two more make three, a fourth is refused.
    for (const title of ['Написать отчёт', 'Оплатить счета']) {
      await dialog.$(`button[aria-label="Главное дело: ${title}"]`).click();
      await dialog
        .$(`button[aria-label="Главное дело: ${title}"][aria-pressed="true"]`)
        .waitForExist();
    }
    await dialog.$('button[aria-label="Главное дело: Хвост со вчера"]').click();
    await expect.poll(() => browser.$('.toasts').getText()).toContain('Главных дел — не больше 3');
    const focus = await query("SELECT value FROM settings WHERE key = 'today.focus'");
    expect(JSON.parse(String(focus[0]?.value)).ids).toHaveLength(3);
    await shots('morning-2');
    await expectAccessible(browser, 'the morning plan, step 2');

    await dialog.$('button=Дальше').click();
    await expect.poll(() => dialog.getText()).toContain('Шаг 3 из 3');
    if (minute >= 21 * 60 + 30) {
      // Past 21:30 no half hour is left before 22:00.
      await expect
        .poll(() => dialog.getText())
        .toContain('Свободного времени сегодня не осталось.');
    } else {
      const win = dialog.$('[data-testid="free-window"]');
      await win.waitForDisplayed();
      const start = (await win.getText()).slice(0, 5);
      const task = dialog.$('li[data-task-id="e2e-t2"]');
      await browser
        .action('pointer')
        .move({ origin: task, x: -60, y: 0 })
        .down()
        .move({ origin: 'pointer', x: 15, y: 10 })
        .move({ origin: 'pointer', x: 15, y: 10 })
        .perform(true);
      await browser.action('pointer').move({ origin: win }).up().perform();
      await expect
        .poll(async () => await taskOf('Написать отчёт'))
        .toMatchObject({ due_date: today, due_time: start });
      const [events] = await query('SELECT COUNT(*) AS n FROM calendar_events');
      expect(events?.n).toBe(1);
    }
    await shots('morning-3');
    await expectAccessible(browser, 'the morning plan, step 3');
    await dialog.$('button=Готово').click();
    await expect.poll(() => browser.$('.toasts').getText()).toContain('План на день готов');
    await waitGone(browser, '[role="dialog"]');
  });

  it('closes the day: an unfinished task moves to tomorrow and the diary gets the line', async () => {
    const browser = app!.browser;
    const { today, tomorrow } = await clock();
    await browser.$('button=Итоги дня').click();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    await expect.poll(() => dialog.getText()).toContain('Что сделано: 0 из 1 событий');
    await dialog.$('input[aria-label="Выполнить: Оплатить счета"]').click();
    await expect.poll(async () => (await taskOf('Оплатить счета'))?.status).toBe('done');
    await dialog.$('input[aria-label="Сделано: Пробежка"]').click();
    await expect.poll(() => dialog.getText()).toContain('Что сделано: 1 из 1 событий');
    await shots('summary');
    await expectAccessible(browser, 'the day summary');
    await dialog.$('button*=Перенести на завтра').click();
    await expect.poll(() => dialog.getText()).toContain('Перенесено на завтра:');
    expect((await taskOf('Позвонить врачу'))?.due_date).toBe(tomorrow);
    await dialog.$('input[type="text"]').setValue('Сначала главное');
    await dialog.$('button[aria-label="Хорошо"]').click();
    await dialog.$('button=Завершить день').click();
    await expect
      .poll(() => browser.$('.toasts').getText())
      .toContain('День закрыт. Хорошего вечера!');
    const diary = await query('SELECT date, text, mood FROM diary_entries');
    expect(diary).toEqual([{ date: today, text: 'Чему научился: Сначала главное', mood: 4 }]);
  });

  it('stores the weekly review’s answers', async () => {
    const browser = app!.browser;
    await browser.$('button=Обзор недели').click();
    const dialog = browser.$('[data-testid="weekly-review"]');
    await dialog.waitForDisplayed();
    await expect.poll(() => dialog.getText()).toContain('Задач сделано');
    // The fields open once the week's stored answers are read.
    await dialog.$('textarea').waitForEnabled();
    await dialog.$('textarea').setValue('Закрыл отчёт');
    await shots('weekly');
    await expectAccessible(browser, 'the weekly review');
    await dialog.$('button=Сохранить обзор').click();
    await expect.poll(() => browser.$('.toasts').getText()).toContain('Обзор недели сохранён');
    const rows = await query('SELECT wins FROM weekly_reviews WHERE deleted_at IS NULL');
    expect(rows).toEqual([{ wins: 'Закрыл отчёт' }]);
  });

  it('"Спланировать день" adds the stand-in’s blocks to the calendar', async () => {
    const browser = app!.browser;
    const { minute } = await clock();
    await browser.$('button=Спланировать день').click();
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed();
    if (minute >= 21 * 60 + 45) {
      await expect
        .poll(() => dialog.getText())
        .toContain('Свободного времени сегодня не осталось.');
      return;
    }
    const add = dialog.$('button*=Добавить в календарь');
    await add.waitForDisplayed({ timeout: 20_000 });
    await shots('planner');
    await expectAccessible(browser, 'the day planner');
    const before = Number((await query('SELECT COUNT(*) AS n FROM calendar_events'))[0]?.n);
    const n = Number(/\((\d+)\)/.exec(await add.getText())?.[1]);
    expect(n).toBeGreaterThan(0);
    await add.click();
    await expect
      .poll(() => browser.$('.toasts').getText())
      .toContain(`Добавлено в календарь: ${n}`);
    const after = await query(
      'SELECT title, tz, reminders FROM calendar_events WHERE id <> ? ORDER BY start_utc',
      ['e2e-ev1'],
    );
    expect(after).toHaveLength(n);
    expect(before + n).toBe(
      Number((await query('SELECT COUNT(*) AS n FROM calendar_events'))[0]?.n),
    );
    expect(after[0]?.reminders).toBe('[10]');
  });
});
