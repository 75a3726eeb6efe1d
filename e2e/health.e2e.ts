// Health in the real window: the profile and its calorie target, a breakfast of a built-in
// product and an own dish against "Норма", a run whose energy is added, and weight on three
// days drawn on the chart. Runs against the local stand-in started here on its usual port.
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

const standIn = new StandIn('health');

let app: AppSession | null = null;

/** First run of an account of its own: Telegram sign-in through the stand-in, onboarding. */
function signUp(browser: WebdriverIO.Browser): Promise<void> {
  return signUpAs(browser, standIn, { telegramId: '700232', name: 'Health E2E', weight: '70' });
}

/** Both palettes of the screen shown, as pictures for a person to look at. */
function shots(browser: WebdriverIO.Browser, name: string): Promise<void> {
  return screenshotsInBothThemes(browser, `health-${name}`);
}

const text = async (browser: WebdriverIO.Browser, testId: string) =>
  browser.$(`[data-testid="${testId}"]`).getText();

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

describe('health in the real window', () => {
  it('fills the profile and shows the target as "Норма"', async () => {
    const browser = app!.browser;
    await browser.keys(['Control', '5']);
    await expect.poll(() => browser.$('[data-testid="page-title"]').getText()).toBe('Здоровье');
    // The profile is incomplete, so its dialog opens by itself.
    const dialog = await waitFor(browser, 'health-profile-dialog');
    await expectAccessible(browser, 'the profile dialog');
    await dialog.$('select[name="sex"]').selectByAttribute('value', 'm');
    await dialog.$('input[name="birth_year"]').setValue('1990');
    await dialog.$('input[name="height_cm"]').setValue('180');
    await shots(browser, 'profile');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="health-profile-dialog"]');
    const age = new Date().getFullYear() - 1990;
    const target = Math.round((10 * 70 + 6.25 * 180 - 5 * age + 5) * 1.2);
    const grouped = target.toLocaleString('ru-RU').replace(/\s/g, ' ');
    await expect
      .poll(async () => (await text(browser, 'health-norm')).replace(/\s/g, ' '))
      .toContain(`${grouped} ккал`);
  });

  it('logs a breakfast from a built-in product and an own dish', async () => {
    const browser = app!.browser;
    // The dish first: oatmeal with a banana, 250 + 100 g raw.
    await browser.$('button=Создать блюдо').click();
    const dish = await waitFor(browser, 'health-dish-dialog');
    await expectAccessible(browser, 'the dish dialog');
    await dish.$('input[name="dish-name"]').setValue('Овсянка с бананом');
    for (const [query, name] of [
      ['овсян', 'Овсянка на воде'],
      ['банан', 'Банан'],
    ]) {
      await dish.$('input[name="dish-search"]').setValue(query!);
      await dish.$(`button*=${name}`).click();
    }
    await expect.poll(() => dish.$('[data-testid="health-dish-per100"]').getText()).toMatch(/ккал/);
    await dish.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="health-dish-dialog"]');

    const breakfast = browser.$('[data-testid="health-meal-breakfast"]');
    await breakfast.$('button=+ Добавить еду').click();
    let add = await waitFor(browser, 'health-add-food');
    await add.$('input[name="product-search"]').setValue('греч');
    await add.$('button*=Гречка варёная').click();
    await add.$('input[name="grams"]').setValue('150');
    await expect
      .poll(() => add.$('[data-testid="health-grams-result"]').getText())
      .toBe('138 ккал · Б 5,1 · Ж 0,9 · У 29,9');
    await shots(browser, 'add-food');
    await expectAccessible(browser, 'the add-food dialog');
    await add.$('button=Добавить').click();
    await waitGone(browser, '[data-testid="health-add-food"]');

    await breakfast.$('button=+ Добавить еду').click();
    add = await waitFor(browser, 'health-add-food');
    await add.$('button[role="tab"]=Мои блюда').click();
    await add.$('button*=Овсянка с бананом').click();
    await add.$('input[name="grams"]').setValue('200');
    await add.$('button=Добавить').click();
    await waitGone(browser, '[data-testid="health-add-food"]');

    await expect.poll(() => breakfast.getText()).toContain('Овсянка с бананом');
    const rows = (await hostValue(browser, 'db_query', {
      sql: 'SELECT title, kcal FROM health_food WHERE deleted_at IS NULL ORDER BY created_at',
      params: [],
    })) as { title: string; kcal: number }[];
    expect(rows.map((r) => r.title)).toEqual(['Гречка варёная', 'Овсянка с бананом']);
    const eaten = rows.reduce((s, r) => s + r.kcal, 0);
    await expect
      .poll(async () => (await text(browser, 'health-eaten')).replace(/\s/g, ' '))
      .toContain(`${eaten.toLocaleString('ru-RU').replace(/\s/g, ' ')} ккал`);
  });

  it('logs a run and adds its energy to the day', async () => {
    const browser = app!.browser;
    await browser.$('button=+ Добавить тренировку').click();
    const dialog = await waitFor(browser, 'health-workout-dialog');
    await dialog.$('input[name="distance"]').setValue('5');
    await dialog.$('input[name="duration"]').setValue('30');
    // 10 km/h: MET 10.025 × 70 kg × 0.5 h = 351 kcal.
    await expect
      .poll(() => dialog.$('[data-testid="health-workout-kcal"]').getText())
      .toBe('Считается автоматически: 351 ккал');
    await expectAccessible(browser, 'the workout dialog');
    await dialog.$('button=Сохранить').click();
    await waitGone(browser, '[data-testid="health-workout-dialog"]');
    await expect.poll(() => text(browser, 'health-burned')).toContain('351 ккал');
    await expect.poll(() => text(browser, 'health-workouts')).toContain('5,00 км');
    await shots(browser, 'day');
    await expectAccessible(browser, 'the day with food and a workout');
  });

  it('adds weight on three days and sees it on the chart', async () => {
    const browser = app!.browser;
    const saveWeight = async (kg: string) => {
      const card = browser.$('[data-testid="health-weight"]');
      const input = card.$('input[name="weight"]');
      await input.clearValue();
      await input.setValue(kg);
      await card.$('button=Сохранить').click();
    };
    await browser.$('[data-testid="health-prev-day"]').click();
    await browser.$('[data-testid="health-prev-day"]').click();
    await saveWeight('71,5');
    await browser.$('[data-testid="health-next-day"]').click();
    await saveWeight('70,8');
    await browser.$('button=Сегодня').click();
    await saveWeight('70,2');
    await expect
      .poll(async () =>
        (
          (await hostValue(browser, 'db_query', {
            sql: 'SELECT kg FROM health_weight ORDER BY date',
            params: [],
          })) as { kg: number }[]
        ).map((r) => r.kg),
      )
      .toEqual([71.5, 70.8, 70.2]);

    await browser.$('[data-testid="health-tab-charts"]').click();
    const card = browser.$('[data-testid="health-chart-weight"]');
    await card.$('canvas').waitForDisplayed();
    await shots(browser, 'charts');
    await expectAccessible(browser, 'the charts');
    await card.$('button=Таблица').click();
    await expect.poll(async () => (await card.$$('tbody tr')).length).toBe(3);
    expect(await card.$('tbody tr').getText()).toContain('70,2');
  });
});
