// Business in the real window: a business in euros, a month of revenue and costs entered and
// its profit and margin shown, the twelve-month chart, and an experiment closed with a decision.
// Screenshots of each screen in both themes.
import { rmSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './driver';
import {
  expectAccessible,
  StandIn,
  hostValue,
  screenshot,
  signUpAs,
  waitFor,
  waitGone,
  screenshotsInBothThemes,
} from './support';

const standIn = new StandIn('business');
let app: AppSession | null = null;

/** A light and a dark picture of the screen as it is. */
async function shots(name: string): Promise<void> {
  if (!app) return;
  await screenshotsInBothThemes(app.browser, `business-${name}`);
}

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700261',
    name: 'Business E2E',
    age: '34',
    weight: '70',
  });
}

const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, ' ');
const tab = (browser: WebdriverIO.Browser, name: string) =>
  browser.$(`[role="tab"]=${name}`).click();

beforeAll(async () => {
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
});

describe('business in the real window', () => {
  it('enters a month of a business in euros and shows its profit and margin', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="nav-business"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Бизнес');
    await browser.$('.empty-state').waitForDisplayed();
    await shots('empty');
    await expectAccessible(browser, 'business, no business yet');

    await browser.$('.empty-state button.primary').click();
    const dialog = await waitFor(browser, 'biz-create');
    await dialog.$('input[name="title"]').setValue('Пекарня');
    await dialog.$('select[name="currency"]').selectByAttribute('value', 'EUR');
    await dialog.$('button[type="submit"]').click();
    await waitGone(browser, '[data-testid="biz-create"]');

    const form = await waitFor(browser, 'biz-record-form');
    await form.$('input[name="amount"]').setValue('1000');
    await browser.keys('Enter');
    await expect
      .poll(async () => plain(await browser.$('[data-testid="biz-card-revenue"]').getText()))
      .toContain('1 000,00 €');
    await form.$('select[name="kind"]').selectByAttribute('value', 'cost');
    await form.$('select[name="category"]').selectByVisibleText('Аренда');
    await form.$('input[name="comment"]').setValue('зал');
    await form.$('input[name="amount"]').setValue('400');
    await browser.keys('Enter');
    await expect
      .poll(async () => plain(await browser.$('[data-testid="biz-card-profit"]').getText()))
      .toContain('600,00 €');
    expect(await browser.$('[data-testid="biz-card-margin"]').getText()).toContain('60%');
    expect(plain(await browser.$('[data-testid="biz-records"]').getText())).toContain(
      'Затраты · Аренда · зал',
    );
    await shots('month');
    await expectAccessible(browser, 'business, the month');

    // A window 1024 px wide still shows the whole entry form and the cards, nothing scrolls sideways.
    const size = await browser.getWindowSize();
    await browser.setWindowSize(1024, 768);
    await expect.poll(() => browser.execute(() => window.innerWidth)).toBeLessThanOrEqual(1024);
    await expect
      .poll(() =>
        browser.execute(() => {
          const page = document.querySelector('.biz-page')!;
          const add = document.querySelector('.biz-record-add')!.getBoundingClientRect();
          return page.scrollWidth <= page.clientWidth && add.right <= window.innerWidth;
        }),
      )
      .toBe(true);
    await screenshot(browser, 'business-month-1024');
    await browser.setWindowSize(size.width, size.height);

    await tab(browser, 'Динамика');
    await browser.$('.biz-chart canvas').waitForDisplayed();
    await shots('dynamics');
    await expectAccessible(browser, 'business, the twelve months');
  });

  it('closes an experiment with a result and a decision', async () => {
    const browser = app!.browser;
    await tab(browser, 'Эксперименты');
    await browser.$('button=Новый эксперимент').click();
    const dialog = await waitFor(browser, 'biz-exp-new');
    await dialog.$('textarea[name="hypothesis"]').setValue('Утренняя выпечка продаётся до 9:00');
    await dialog.$('input[name="experiment"]').setValue('Витрина с круассанами с 7:00');
    await dialog.$('input[name="metric"]').setValue('30 продаж за неделю');
    await dialog.$('button[type="submit"]').click();
    await waitGone(browser, '[data-testid="biz-exp-new"]');

    const running = await waitFor(browser, 'biz-exps-running');
    await shots('experiment-running');
    await expectAccessible(browser, 'business, a running experiment');
    expect(await running.$('button=Продолжить').isEnabled()).toBe(false);
    await running.$('textarea[name="result"]').setValue('42 продажи за неделю');
    await running.$('button=Продолжить').click();

    const decided = await waitFor(browser, 'biz-exps-decided');
    expect(await browser.$('h2=Решённые: 1').isDisplayed()).toBe(true);
    expect(await decided.getText()).toContain('42 продажи за неделю');
    const rows = (await hostValue(browser, 'db_query', {
      sql: 'SELECT result, decision FROM business_experiments WHERE deleted_at IS NULL',
      params: [],
    })) as { result: string; decision: string }[];
    expect(rows).toEqual([{ result: '42 продажи за неделю', decision: 'continue' }]);
    await shots('experiment-decided');
    await expectAccessible(browser, 'business, a decided experiment');
  });
});
