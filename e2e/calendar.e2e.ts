// The calendar in the real window: a weekly event created from the editor, its occurrences in
// the week and month views, one occurrence renamed alone ("Только это событие"), the agenda, and
// the whole series deleted. Runs against the local stand-in started here with --test.
import { rmSync } from 'node:fs';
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

const standIn = new StandIn('calendar');

let app: AppSession | null = null;

/** First run of an account of its own: Telegram sign-in through the stand-in, the bot welcome, onboarding. */
function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700121',
    name: 'Calendar E2E',
    age: '34',
    weight: '70',
  });
}

/** "YYYY-MM-DD" of the app's (the system's) today and of a week later. */
function days(): { today: string; nextWeek: string; inTwoWeeks: string } {
  const ymd = (d: Date) =>
    `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const now = new Date();
  return {
    today: ymd(now),
    nextWeek: ymd(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 7)),
    inTwoWeeks: ymd(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 14)),
  };
}

interface Row {
  title: string;
  rrule: string | null;
  exdates: string;
  recurring_parent_id: string | null;
  deleted_at: string | null;
}

const rows = (browser: WebdriverIO.Browser) =>
  hostValue(browser, 'db_query', {
    sql: 'SELECT title, rrule, exdates, recurring_parent_id, deleted_at FROM calendar_events ORDER BY created_at',
    params: [],
  }) as Promise<Row[]>;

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

describe('calendar in the real window', () => {
  it('creates a weekly event and sees it in the week and month views', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="nav-calendar"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Календарь');
    await browser.$('.cal-grid').waitForDisplayed();
    expect(await browser.$('.cal-empty-note').getText()).toContain('Событий нет');
    await expectAccessible(browser, 'calendar week, empty');
    await screenshotsInBothThemes(browser, 'calendar-week-empty');

    // N opens the editor of a new event; it starts at 09:00–10:00.
    await browser.$('.cal-period').click();
    await browser.keys('n');
    const dialog = browser.$('[data-testid="cal-editor"]');
    await dialog.waitForDisplayed();
    expect(await dialog.$('.cal-time-field .date-input').getText()).toContain('09');
    await dialog.$('input[name="title"]').setValue('Планёрка');
    await dialog.$('select[name="repeat"]').selectByAttribute('value', 'weekly');
    await dialog.$('.cal-weekdays').waitForDisplayed();
    await expectAccessible(browser, 'the event editor');
    await screenshotsInBothThemes(browser, 'calendar-editor');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="cal-editor"]');

    const { today, nextWeek } = days();
    const inWeek = browser.$(`.cal-day-col[data-date="${today}"]`).$('.cal-event*=Планёрка');
    await inWeek.waitForDisplayed();
    expect(await inWeek.getText()).toContain('09:00–10:00');
    const stored = await rows(browser);
    expect(stored).toHaveLength(1);
    expect(stored[0]?.rrule).toMatch(/^FREQ=WEEKLY;BYDAY=(MO|TU|WE|TH|FR|SA|SU)$/);
    await expectAccessible(browser, 'calendar week with a weekly event');
    await screenshotsInBothThemes(browser, 'calendar-week');

    await browser.$('button=Месяц').click();
    const nextWeekCell = browser.$(`.cal-month-day[data-date="${nextWeek}"]`);
    await nextWeekCell.$('.cal-chip*=Планёрка').waitForDisplayed();
    expect((await browser.$$('.cal-month-day .cal-chip')).length).toBeGreaterThanOrEqual(3);
    await expectAccessible(browser, 'calendar month');
    await screenshotsInBothThemes(browser, 'calendar-month');
  });

  it('renames one occurrence only, shows the agenda, and deletes the series', async () => {
    const browser = app!.browser;
    const { today, nextWeek } = days();
    await browser.$(`.cal-month-day[data-date="${nextWeek}"]`).$('.cal-chip*=Планёрка').click();
    let dialog = browser.$('[data-testid="cal-editor"]');
    await dialog.waitForDisplayed();
    const title = dialog.$('input[name="title"]');
    await title.clearValue();
    await title.setValue('Планёрка с клиентом');
    await dialog.$('button=Сохранить').click();
    const question = browser.$('[data-testid="cal-series"]');
    await question.waitForDisplayed();
    expect(await question.getText()).toContain('Что изменить?');
    await expectAccessible(browser, 'the series question');
    await screenshotsInBothThemes(browser, 'calendar-series-question');
    await question.$('button=Только это событие').click();
    await waitGone(browser, '[data-testid="cal-series"]');

    await browser
      .$(`.cal-month-day[data-date="${nextWeek}"]`)
      .$('.cal-chip*=Планёрка с клиентом')
      .waitForDisplayed();
    expect(
      await browser.$(`.cal-month-day[data-date="${today}"] .cal-chip`).getText(),
    ).not.toContain('клиентом');
    const edited = await rows(browser);
    expect(edited.map((r) => r.title)).toEqual(['Планёрка', 'Планёрка с клиентом']);
    expect(edited[1]?.recurring_parent_id).not.toBeNull();
    expect(JSON.parse(edited[0]!.exdates)).toHaveLength(1);

    await browser.$('button=Повестка').click();
    await browser.$('.cal-agenda').waitForDisplayed();
    expect(await browser.$('.cal-agenda').getText()).toContain('Планёрка с клиентом');
    await expectAccessible(browser, 'calendar agenda');
    await screenshotsInBothThemes(browser, 'calendar-agenda');

    // Delete the whole series from today's occurrence.
    await browser.$('.cal-agenda-open*=Планёрка').click();
    dialog = browser.$('[data-testid="cal-editor"]');
    await dialog.waitForDisplayed();
    await dialog.$('button=Удалить').click();
    await browser.$('[data-testid="cal-series"]').waitForDisplayed();
    expect(await browser.$('[data-testid="cal-series"]').getText()).toContain('Что удалить?');
    await browser.$('[data-testid="cal-series"]').$('button=Все события').click();
    await waitGone(browser, '.cal-agenda');
    expect(await browser.$('.cal-page .empty-state').getText()).toContain('Событий нет');
    expect((await rows(browser)).every((r) => r.deleted_at !== null)).toBe(true);
  });

  it('moves one occurrence by dragging it, then deletes the following ones', async () => {
    const browser = app!.browser;
    const { today, nextWeek, inTwoWeeks } = days();
    await browser.$('button=Неделя').click();
    await browser.$('.cal-grid').waitForDisplayed();
    await browser.$('.cal-period').click();
    await browser.keys('n');
    const dialog = browser.$('[data-testid="cal-editor"]');
    await dialog.waitForDisplayed();
    await dialog.$('input[name="title"]').setValue('Йога');
    await dialog.$('select[name="repeat"]').selectByAttribute('value', 'weekly');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="cal-editor"]');
    await browser.$(`.cal-day-col[data-date="${today}"]`).$('.cal-event*=Йога').waitForDisplayed();

    // Next week's occurrence dragged two hours later, that one only.
    await browser.$('button[aria-label="Вперёд"]').click();
    const next = browser.$(`.cal-day-col[data-date="${nextWeek}"]`).$('.cal-event*=Йога');
    await next.waitForDisplayed();
    await next.scrollIntoView({ block: 'center' });
    await browser
      .action('pointer')
      .move({ origin: next })
      .down()
      .move({ origin: 'pointer', x: 0, y: 48 })
      .move({ origin: 'pointer', x: 0, y: 48 })
      .up()
      .perform();
    const question = browser.$('[data-testid="cal-series"]');
    await question.waitForDisplayed();
    expect(await question.getText()).toContain('Что изменить?');
    await question.$('button=Только это событие').click();
    await waitGone(browser, '[data-testid="cal-series"]');
    await expect
      .poll(() =>
        browser.$(`.cal-day-col[data-date="${nextWeek}"]`).$('.cal-event*=Йога').getText(),
      )
      .toContain('11:00–12:00');

    // From the week after: "Это и следующие" ends the series there.
    await browser.$('button[aria-label="Вперёд"]').click();
    await browser.$(`.cal-day-col[data-date="${inTwoWeeks}"]`).$('.cal-event*=Йога').click();
    await dialog.waitForDisplayed();
    await dialog.$('button=Удалить').click();
    await question.waitForDisplayed();
    expect(await question.getText()).toContain('Что удалить?');
    await question.$('button=Это и следующие').click();
    await waitGone(browser, '[data-testid="cal-series"]');
    await waitGone(browser, `.cal-day-col[data-date="${inTwoWeeks}"] .cal-event`);

    // The moved occurrence and the ones before stay.
    await browser.$('button[aria-label="Назад"]').click();
    expect(
      await browser.$(`.cal-day-col[data-date="${nextWeek}"]`).$('.cal-event*=Йога').getText(),
    ).toContain('11:00–12:00');
    await browser.$('button[aria-label="Назад"]').click();
    expect(
      await browser.$(`.cal-day-col[data-date="${today}"]`).$('.cal-event*=Йога').getText(),
    ).toContain('09:00–10:00');
    const yoga = (await rows(browser)).filter((r) => r.title === 'Йога' && !r.deleted_at);
    expect(yoga).toHaveLength(2);
    expect(yoga[0]?.rrule).toMatch(/UNTIL=|COUNT=/);
    expect(yoga[1]?.recurring_parent_id).not.toBeNull();
  });
});
