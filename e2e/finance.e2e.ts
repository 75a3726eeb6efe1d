// Finance in the real window: an expense in euros seen converted into roubles with the stand-in's
// daily rates, a budget turning to "Близко к лимиту", and a bank statement imported from a file
// (twice: the second time adds nothing). Screenshots of each screen in both themes.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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

const standIn = new StandIn('finance');
const files = mkdtempSync(join(tmpdir(), 'ombrelune-finance-e2e-'));
let app: AppSession | null = null;

/** A light and a dark picture of the screen as it is. */
async function shots(name: string): Promise<void> {
  if (!app) return;
  await screenshotsInBothThemes(app.browser, `finance-${name}`);
}

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700231',
    name: 'Finance E2E',
    age: '34',
    weight: '70',
  });
}

/** Chooses a file in the import dialog's file field, as the file chooser would. */
async function chooseFile(browser: WebdriverIO.Browser, path: string): Promise<void> {
  const input = browser.$('[data-testid="fin-import"] input[type="file"]');
  await input.setValue(path);
}

const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, ' ');
const tab = (browser: WebdriverIO.Browser, name: string) =>
  browser.$(`[role="tab"]=${name}`).click();

beforeAll(async () => {
  // Dated today, so the list's default period (this month) shows the imported lines.
  const now = new Date();
  const day = [now.getDate(), now.getMonth() + 1].map((n) => String(n).padStart(2, '0')).join('.');
  const date = `${day}.${now.getFullYear()}`;
  writeFileSync(
    join(files, 'statement.csv'),
    '\ufeffДата операции;Сумма операции;Валюта;Описание\n' +
      `${date};-1 250,00;RUB;Пятёрочка у дома\n` +
      `${date};-420,00;RUB;Яндекс Такси\n` +
      `${date};75 000,00;RUB;Зарплата за февраль\n`,
  );
  await standIn.start();
  app = await openApp();
  // Russian whatever the geo lookup answers on a busy machine: the texts below are Russian.
  await app.browser.execute(() => localStorage.setItem('ombrel.locale', 'ru'));
  await app.browser.refresh();
  await signUp(app.browser);
});

afterAll(async () => {
  if (app) {
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await standIn.stop();
  rmSync(standIn.dataDir, { recursive: true, force: true });
  rmSync(files, { recursive: true, force: true });
});

describe('finance in the real window', () => {
  it('adds an expense in euros and shows it converted into roubles', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="nav-finance"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Финансы');
    await browser.$('select[name="mainCurrency"]').selectByAttribute('value', 'RUB');
    // The rates arrive from the stand-in when the section opens.
    await expect
      .poll(
        async () =>
          (
            (await hostValue(browser, 'db_query', {
              sql: "SELECT COUNT(*) AS n FROM fx_rates WHERE quote = 'EUR'",
              params: [],
            })) as { n: number }[]
          )[0]?.n ?? 0,
        { timeout: 15_000 },
      )
      .toBeGreaterThan(0);
    await browser.$('.empty-state').waitForDisplayed();

    const form = browser.$('[data-testid="fin-entry-form"]');
    await form.$('select[name="currency"]').selectByAttribute('value', 'EUR');
    await form.$('select[name="category"]').selectByVisibleText('Продукты');
    await form.$('input[name="comment"]').setValue('рынок');
    await form.$('input[name="amount"]').setValue('10');
    await browser.keys('Enter');
    const list = browser.$('[data-testid="fin-list"]');
    await list.waitForDisplayed();
    const text = plain(await list.getText());
    expect(text).toContain('−10,00 €');
    expect(text).toMatch(/≈ \d[\d ]*,\d\d ₽/);
    const expense = plain(await browser.$('[data-testid="fin-total-expense"]').getText());
    expect(expense).toMatch(/\d[\d ]*,\d\d ₽/);
    expect(expense).not.toContain('0,00 ₽\n');
    // Enter saved and put the focus back on the amount for the next entry.
    expect(await form.$('input[name="amount"]').isFocused()).toBe(true);
    await shots('list');
    await expectAccessible(browser, 'finance, the list');
  });

  it('sets a budget that turns to the warning state after another expense', async () => {
    const browser = app!.browser;
    await tab(browser, 'Бюджеты');
    const limit = browser.$('input[aria-label="Лимит: Продукты"]');
    await limit.waitForDisplayed();
    await limit.setValue('2000');
    await browser.keys('Enter');
    const row = limit.parentElement().parentElement();
    await expect.poll(async () => plain(await row.getText())).toContain('/ 2 000,00 ₽');
    expect(await row.getText()).toContain('В пределах');

    await tab(browser, 'Операции');
    const form = browser.$('[data-testid="fin-entry-form"]');
    await form.$('select[name="currency"]').selectByAttribute('value', 'RUB');
    await form.$('select[name="category"]').selectByVisibleText('★ Продукты');
    await form.$('input[name="amount"]').setValue('800');
    await browser.keys('Enter');
    await expect
      .poll(() => browser.$('.toasts').getText())
      .toMatch(/Бюджет «Продукты» израсходован на \d+%/);

    await tab(browser, 'Бюджеты');
    await expect.poll(() => row.getText()).toContain('Близко к лимиту');
    await shots('budgets');
    await expectAccessible(browser, 'finance, budgets');
  });

  it('shows the report and the twelve months', async () => {
    const browser = app!.browser;
    await tab(browser, 'Отчёт');
    await browser.$('canvas[role="img"]').waitForDisplayed();
    expect(await browser.$('canvas[role="img"]').getAttribute('aria-label')).toContain('Продукты');
    await shots('report');
    await expectAccessible(browser, 'finance, the report');
    await tab(browser, 'Динамика');
    await browser.$('.fin-bars canvas').waitForDisplayed();
    await shots('dynamics');
    await expectAccessible(browser, 'finance, the twelve months');
  });

  it('imports a statement file once; the second import adds nothing', async () => {
    const browser = app!.browser;
    await tab(browser, 'Операции');
    await browser.$('[data-testid="fin-import-open"]').click();
    const dialog = browser.$('[data-testid="fin-import"]');
    await dialog.waitForDisplayed();
    await chooseFile(browser, join(files, 'statement.csv'));
    const summary = browser.$('[data-testid="fin-import-summary"]');
    await summary.waitForDisplayed();
    expect(await summary.getText()).toBe('Новых: 3, уже были: 0, не прочитано: 0');
    expect(await dialog.getText()).toContain('Пятёрочка у дома');
    await shots('import');
    await expectAccessible(browser, 'finance, the import dialog');
    await dialog.$('button=Импортировать (3)').click();
    await expect.poll(() => browser.$('.toasts').getText()).toContain('Внесено: 3, уже были: 0');
    await waitGone(browser, '[data-testid="fin-import"]');

    await expect
      .poll(async () => plain(await browser.$('[data-testid="fin-list"]').getText()))
      .toContain('Транспорт · Яндекс Такси');
    const stored = (await hostValue(browser, 'db_query', {
      sql: "SELECT COUNT(*) AS n FROM fin_transactions WHERE origin_ref LIKE 'imp:%'",
      params: [],
    })) as { n: number }[];
    expect(stored[0]?.n).toBe(3);

    await browser.$('[data-testid="fin-import-open"]').click();
    await dialog.waitForDisplayed();
    await chooseFile(browser, join(files, 'statement.csv'));
    await expect.poll(() => summary.getText()).toBe('Новых: 0, уже были: 3, не прочитано: 0');
    expect(await dialog.$('button=Импортировать (0)').isEnabled()).toBe(false);
    await browser.keys('Escape');
    await waitGone(browser, '[data-testid="fin-import"]');
  });

  it('shows the categories and the recurring payments', async () => {
    const browser = app!.browser;
    await tab(browser, 'Статьи');
    await browser.$('.fin-categories').waitForDisplayed();
    await shots('categories');
    await expectAccessible(browser, 'finance, categories');
    await tab(browser, 'Регулярные');
    await browser.$('.empty-state').waitForDisplayed();
    await shots('recurring');
    await expectAccessible(browser, 'finance, recurring payments');
  });
});
