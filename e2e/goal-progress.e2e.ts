// Goal progress in the real window: a goal "пробежать 100 км" following the running distance
// moves when a run is logged in Health; its card and panel show progress, pace and SMART.
// Screenshots of the goals page with the panel in both themes.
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

const standIn = new StandIn('goal-progress');
let app: AppSession | null = null;

/** Both palettes of the screen as pictures, and axe in both. */
async function shots(browser: WebdriverIO.Browser, name: string): Promise<void> {
  await screenshotsInBothThemes(browser, `goal-progress-${name}`);
  await expectAccessible(browser, `goal progress, ${name}`);
}

function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, {
    telegramId: '700262',
    name: 'Goal Progress E2E',
    age: '34',
    weight: '70',
    fullProfile: { height: '178' },
  });
}

beforeAll(async () => {
  await standIn.start();
  app = await openApp();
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

const goalCard = (browser: WebdriverIO.Browser) => browser.$('[data-goal-id="e2e-run"]');

describe('goal progress in the real window', () => {
  it('a goal linked to running distance moves when a run is logged', async () => {
    const browser = app!.browser;
    // The goal as the edit form stores it: classic, following "Бег, км за период цели".
    const now = new Date();
    const last = new Date(now.getFullYear(), now.getMonth() + 1, 0);
    const due = [last.getFullYear(), last.getMonth() + 1, last.getDate()]
      .map((n, i) => String(n).padStart(i === 0 ? 4 : 2, '0'))
      .join('-');
    const stamp = now.toISOString();
    await hostValue(browser, 'db_execute', {
      sql: `INSERT INTO goals(id, level, title, area, metric_unit, start_value, target_value, due_date,
              status, progress_mode, linked_metric, achievable_confirmed, sort, goal_type, created_at, updated_at)
            VALUES ('e2e-run', 'month', 'пробежать 100 км', 'health', 'км', 0, 100, ?, 'active',
              'linked', 'run_km', 1, 0, 'classic', ?, ?)`,
      params: [due, stamp, stamp],
    });
    // Written behind the interface's back: start it again so nothing cached hides the goal.
    await browser.refresh();
    await browser.$('[data-testid="page-title"]').waitForDisplayed({ timeout: 20_000 });

    await browser.keys(['Control', '2']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Цели');
    await goalCard(browser).waitForDisplayed();
    expect(await goalCard(browser).$('[role="progressbar"]').getAttribute('aria-valuenow')).toBe(
      '0',
    );

    await browser.$('[data-testid="nav-health"]').click();
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Здоровье');
    await browser.$('button=+ Добавить тренировку').click();
    const dialog = await waitFor(browser, 'health-workout-dialog');
    await dialog.$('input[name="distance"]').setValue('12,5');
    await dialog.$('input[name="duration"]').setValue('70');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="health-workout-dialog"]');

    await browser.keys(['Control', '2']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Цели');
    const card = goalCard(browser);
    await expect
      .poll(() => card.$('[role="progressbar"]').getAttribute('aria-valuenow'), { timeout: 15_000 })
      .toBe('13');
    const stored = (await hostValue(browser, 'db_query', {
      sql: "SELECT current_value FROM goals WHERE id = 'e2e-run'",
      params: [],
    })) as { current_value: number }[];
    expect(stored[0]?.current_value).toBe(12.5);

    await card.click();
    const panel = browser.$('aside.goal-panel');
    await expect.poll(() => panel.$('h2').getText()).toBe('пробежать 100 км');
    const text = await panel.getText();
    expect(text).toMatch(/На треке|Опережаете на \d+%|Отстаёте на \d+%/);
    expect(text).toContain('Ограничена сроком');
    expect(text).toMatch(/Время к цели: неделя — 0 мин, месяц — 0 мин/);
    // The history gained today's row.
    await expect
      .poll(
        async () =>
          (
            (await hostValue(browser, 'db_query', {
              sql: "SELECT progress FROM goal_progress_log WHERE goal_id = 'e2e-run' ORDER BY date DESC LIMIT 1",
              params: [],
            })) as { progress: number }[]
          )[0]?.progress,
      )
      .toBe(12.5);
    await shots(browser, 'panel');
  });
});
