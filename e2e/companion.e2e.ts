// The companion in the real window: the warning, a diary entry with a mood and a tag and the
// chart, a conversation through the local stand-in kept after a restart, the crisis panel on
// its cached list with the stand-in stopped, and a themed journal's entry.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import {
  expectAccessible,
  StandIn,
  hostValue,
  signUpAs,
  waitFor,
  waitGone,
  screenshotsInBothThemes,
} from './support';

const standIn = new StandIn('companion');
let app: AppSession | null = null;

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700224',
    name: 'Companion E2E',
    age: '29',
    weight: '60',
  });
}

const rows = async (browser: WebdriverIO.Browser, sql: string, params: unknown[] = []) =>
  (await hostValue(browser, 'db_query', { sql, params })) as Record<string, unknown>[];

async function openCompanion(browser: WebdriverIO.Browser): Promise<void> {
  await browser.$('[data-testid="nav-support"]').click();
  await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Собеседник');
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

describe('the companion in the real window', () => {
  it('keeps a diary entry with a mood and a tag, and draws the chart', async () => {
    const browser = app!.browser;
    await openCompanion(browser);
    const warning = browser.$('[data-testid="support-warning"]');
    await warning.waitForDisplayed();
    await expectAccessible(browser, 'the companion warning');
    await browser.keys('Escape');
    expect(await warning.isDisplayed()).toBe(true);
    await warning.$('button=Понятно').click();
    await waitGone(browser, '[data-testid="support-warning"]');
    await waitFor(browser, 'diary-empty');
    await expectAccessible(browser, 'the companion page, empty');

    // A mood from yesterday, as the bot would bring it, so the chart has two days.
    const yesterday = (await browser.execute(() => {
      const d = new Date(Date.now() - 86_400_000);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    })) as string;
    await hostValue(browser, 'db_execute', {
      sql: "INSERT INTO diary_entries (id, date, text, mood, emotions, tags, origin, origin_ref, created_at, updated_at) VALUES ('e2e-bot-1', ?, NULL, 3, '[]', '[]', 'bot', 'inbox-e2e-1', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')",
      params: [yesterday],
    });

    await browser.$('textarea[name="diary-text"]').setValue('Прогулка у реки, стало спокойнее');
    await browser.$('button[aria-label="Хорошо"]').click();
    await browser.$('button=спокойствие').click();
    await browser.$('button=#прогулка').click();
    await browser.$('button=Сохранить запись').click();
    await expect.poll(async () => (await browser.$$('[data-testid="diary-entry"]')).length).toBe(2);
    const saved = await rows(
      browser,
      "SELECT text, mood, emotions, tags FROM diary_entries WHERE origin = 'manual'",
    );
    expect(saved).toEqual([
      {
        text: 'Прогулка у реки, стало спокойнее',
        mood: 4,
        emotions: '["спокойствие"]',
        tags: '["прогулка"]',
      },
    ]);
    expect(await browser.$('.sup-list').getText()).toContain('из Telegram');
    await browser.$('.sup-chart canvas').waitForDisplayed();
    await screenshotsInBothThemes(browser, 'companion-diary');
    await expectAccessible(browser, 'the companion page with entries and the chart');
  });

  it('exchanges a message with the companion and finds it again after a restart', async () => {
    let browser = app!.browser;
    await browser.$('button=Хочу подвести итог дня').click();
    const input = browser.$('textarea[name="chat"]');
    expect(await input.getValue()).toBe('Хочу подвести итог дня');
    await input.click();
    await browser.keys('Enter');
    const answer = browser.$('.sup-msg-model');
    await answer.waitForDisplayed({ timeout: 20_000 });
    expect(await answer.getText()).toContain('Я слышу вас');
    expect(await input.getValue()).toBe('');
    const stored = await rows(
      browser,
      'SELECT m.role, m.text FROM support_messages m JOIN support_chats c ON c.id = m.chat_id WHERE c.journal_id IS NULL ORDER BY m.created_at, m.id',
    );
    expect(stored.map((m) => m.role)).toEqual(['user', 'model']);
    expect(stored[0]?.text).toBe('Хочу подвести итог дня');
    await screenshotsInBothThemes(browser, 'companion-chat');
    await expectAccessible(browser, 'the conversation');

    await app!.close();
    app = await openApp();
    browser = app.browser;
    await waitFor(browser, 'app');
    await openCompanion(browser);
    await browser.$('button*=Все разговоры').click();
    const item = browser.$('.sup-chat-item');
    await item.waitForDisplayed();
    expect(await item.getText()).toContain('Хочу подвести итог дня');
    expect(await item.getText()).toContain('2 сообщ.');
    await expectAccessible(browser, 'the list of conversations');
    await item.$('.sup-chat-open').click();
    await browser.$('.sup-msg-model').waitForDisplayed();
  });

  it('shows the helplines from the cache with the stand-in stopped', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="help-now"]').click();
    const panel = browser.$('[data-testid="crisis-panel"]');
    await panel.waitForDisplayed();
    await panel.$('select[name="country"]').selectByAttribute('value', 'RU');
    await expect.poll(() => panel.getText()).toContain('8-800-2000-122');
    await expectAccessible(browser, 'the crisis panel');
    await browser.keys('Escape');
    await waitGone(browser, '[data-testid="crisis-panel"]');

    // An old cache is asked for again; with nothing answering, it still stands.
    await hostValue(browser, 'db_execute', {
      sql: "UPDATE settings SET value = json_set(value, '$.fetched_at', '2020-01-01T00:00:00.000Z') WHERE key = 'support.crisis_cache'",
      params: [],
    });
    // The journal test after this one needs no service, so the stand-in stays stopped.
    await standIn.stop();
    await browser.$('[data-testid="help-now"]').click();
    await panel.waitForDisplayed();
    await expect.poll(() => panel.getText()).toContain('Телефон доверия');
    expect(await panel.getText()).toContain('Список проверен');
    await screenshotsInBothThemes(browser, 'companion-crisis');
    await browser.keys('Escape');
    await waitGone(browser, '[data-testid="crisis-panel"]');
  });

  it('answers a themed journal and keeps an own journal through hiding', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="nav-journal-def-journal-travel"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Путешествия');
    await expectAccessible(browser, 'a journal page, empty');
    const question = await browser.$('[data-testid="journal-prompt"]').getText();
    await browser.$('.jr-prompt').$('button=Ответить').click();
    await browser.$('.jr-form textarea[name="text"]').addValue('Хочу в Рим весной');
    await browser.$('.jr-form input[name="about"]').setValue('Рим');
    await browser.$('.jr-form').$('button=+ планы').click();
    await browser.$('.jr-form').$('button=Сохранить запись').click();
    await browser.$('[data-testid="journal-note"]').waitForDisplayed();
    const notes = await rows(
      browser,
      "SELECT text, about, tags FROM journal_notes WHERE journal_id = 'def-journal-travel'",
    );
    expect(notes).toEqual([
      { text: `${question}\nХочу в Рим весной`, about: 'Рим', tags: '["планы"]' },
    ]);
    expect(await browser.$('[data-testid="journal-count"]').getText()).toBe('Записей: 1');
    await screenshotsInBothThemes(browser, 'companion-journal');
    await expectAccessible(browser, 'a journal page with an entry');

    await browser.$('[data-testid="journals-manage"]').click();
    await browser.$('input[name="journal-title"]').setValue('Сад');
    await browser.$('button=Создать').click();
    const nav = browser.$('nav[aria-label="Дневники"]').$('a*=Сад');
    await nav.waitForDisplayed();
    await expectAccessible(browser, 'the journal manager');
    await browser.$('button[aria-label="Скрыть: Сад"]').click();
    await nav.waitForDisplayed({ reverse: true });
    await browser.$('button[aria-label="Показать: Сад"]').click();
    await nav.waitForDisplayed();
    await screenshotsInBothThemes(browser, 'companion-journals-manager');
  });
});
