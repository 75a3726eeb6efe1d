// Medical records in the real window: a medicine added and today's dose ticked, then a small PDF
// attached to the labs tab, read by the stand-in's assistant and turned into lab rows once.
// Screenshots of each screen in both themes.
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
  waitFor,
  waitGone,
  screenshotsInBothThemes,
} from './support';

const standIn = new StandIn('medical');
const files = mkdtempSync(join(tmpdir(), 'ombrelune-medical-e2e-'));
let app: AppSession | null = null;

/** A light and a dark picture of the screen as it is. */
async function shots(name: string): Promise<void> {
  if (!app) return;
  await screenshotsInBothThemes(app.browser, `medical-${name}`);
  await expectAccessible(app.browser, `medical, ${name}`);
}

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700265',
    name: 'Medical E2E',
    age: '41',
    weight: '68',
  });
}

const tab = (browser: WebdriverIO.Browser, name: string) =>
  browser.$(`[role="tab"]=${name}`).click();

const rows = async (browser: WebdriverIO.Browser, sql: string) =>
  (await hostValue(browser, 'db_query', { sql, params: [] })) as Record<string, unknown>[];

beforeAll(async () => {
  writeFileSync(
    join(files, 'blood-test.pdf'),
    '%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n',
  );
  await standIn.start();
  app = await openApp();
  // Russian whatever the geo lookup answers on a busy machine: the texts below are Russian.
  await app.browser.execute(() => localStorage.setItem('ombrel.locale', 'ru'));
  await app.browser.refresh();
  await signUp(app.browser);
  // The shared stand-in's port may first have to be given up by another suite.
}, 180_000);

afterAll(async () => {
  if (app) {
    await hostValue(app.browser, 'session_clear').catch(() => undefined);
    await app.close();
  }
  await standIn.stop();
  rmSync(standIn.dataDir, { recursive: true, force: true });
  rmSync(files, { recursive: true, force: true });
});

describe('medical records in the real window', () => {
  it('adds a medicine and ticks today’s dose', async () => {
    const browser = app!.browser;
    await browser.$('[data-testid="nav-health"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Здоровье');
    // The day view offers the profile once, after its first read; it is not needed here.
    await waitFor(browser, 'health-day-title');
    await browser.pause(700);
    const profile = browser.$('[role="dialog"]');
    if (await profile.isDisplayed().catch(() => false)) {
      await browser.keys('Escape');
      await waitGone(browser, '[role="dialog"]');
    }
    await tab(browser, 'Лекарства');
    const pillbox = browser.$('[data-testid="med-pillbox"]');
    await pillbox.waitForDisplayed();
    await expect.poll(() => pillbox.getText()).toContain('На сегодня приёмов нет.');
    await browser.$('[data-testid="med-tab"]').$('button.primary=Добавить лекарство').click();
    const dialog = browser.$('[data-testid="med-dialog"]');
    await dialog.waitForDisplayed();
    await dialog.$('input[name="med-name"]').setValue('Железо');
    await dialog.$('input[name="med-dose"]').setValue('1 таб. 100 мг');
    await dialog.$('input[name="med-times"]').clearValue();
    await dialog.$('input[name="med-times"]').setValue('08:00, 20:00');
    await dialog.$('select[name="med-food"]').selectByAttribute('value', 'after');
    await shots('medicine-dialog');
    // Enter in a field saves, as the button below the fold would.
    await dialog.$('input[name="med-name"]').click();
    await browser.keys('Enter');
    await waitGone(browser, '[data-testid="med-dialog"]');

    const first = pillbox.$('input[type="checkbox"]');
    await first.waitForDisplayed();
    expect(await pillbox.getText()).toContain('08:00 Железо · 1 таб. 100 мг · После еды');
    await first.click();
    await expect
      .poll(async () => (await rows(browser, 'SELECT time FROM health_med_log')).map((r) => r.time))
      .toEqual(['08:00']);
    await expect.poll(() => first.isSelected()).toBe(true);
    expect(await browser.$('[data-testid="med-tab"]').getText()).toContain('Мои лекарства');
    await shots('medicines');
  });

  it('attaches a PDF to the labs, reads it with the assistant and applies the rows once', async () => {
    const browser = app!.browser;
    await tab(browser, 'Анализы');
    const card = browser.$('[data-testid="med-files-lab"]');
    await card.waitForDisplayed();
    expect(await browser.$('[data-testid="lab-tab"]').getText()).toContain(
      'Результатов анализов пока нет.',
    );
    await card.$('input[type="file"]').setValue(join(files, 'blood-test.pdf'));
    const apply = card.$('button*=Добавить показатели в анализы');
    await apply.waitForDisplayed({ timeout: 30_000 });
    expect(await card.getText()).toContain('blood-test.pdf');
    expect(await card.getText()).toMatch(/Найдено показателей: \d+/);
    await shots('lab-reading');

    const stored = await rows(
      browser,
      'SELECT mime, size, data IS NOT NULL AS has FROM health_files',
    );
    expect(stored).toEqual([{ mime: 'application/pdf', size: expect.any(Number), has: 1 }]);
    await apply.click();
    await expect.poll(() => card.getText()).toContain('Перенесено');
    expect(await apply.isExisting()).toBe(false);
    const labs = await rows(browser, 'SELECT COUNT(*) AS n FROM health_labs');
    expect(labs[0]?.n).toBeGreaterThan(0);
    await browser.$('[data-testid="lab-group"]').waitForDisplayed();
    await shots('labs');
  });
});
