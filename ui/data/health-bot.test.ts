import type { BotHealthContext } from '@core/health';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { FinanceRepository } from './finance-repository';
import { HealthBotEntries } from './health-bot';
import { FoodRepository } from './health-food-repository';
import { HealthRepository } from './health-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const labels = {
  food: 'Еда',
  aiEstimate: '≈ оценка ИИ',
  needKcal: 'уточните ккал',
  grams: 'г',
  meals: { breakfast: 'Завтрак', lunch: 'Обед', dinner: 'Ужин', snack: 'Перекус' },
};

describe.skipIf(!storeReady)('Bot health entries through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let food: FoodRepository;
  let health: HealthRepository;
  let bot: HealthBotEntries;
  let n = 0;

  beforeAll(async () => {
    vault = await openTestVault('health-bot');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM health_food' },
      { sql: 'DELETE FROM fin_transactions' },
      { sql: 'DELETE FROM health_activity' },
      { sql: "DELETE FROM health_activity_types WHERE id NOT LIKE 'at-%'" },
      { sql: 'DELETE FROM health_water' },
      { sql: 'DELETE FROM health_vitals' },
      { sql: 'DELETE FROM health_dish_items' },
      { sql: 'DELETE FROM health_dishes' },
      { sql: "DELETE FROM health_products WHERE source = 'user'" },
      { sql: 'UPDATE health_products SET uses = 0' },
    ]);
    let t = Date.parse('2026-03-10T09:00:00.000Z');
    const deps = { clock: { now: () => t++ } };
    food = new FoodRepository(db, deps);
    health = new HealthRepository(db, deps);
    bot = new HealthBotEntries(db, health, food, new FinanceRepository(db, deps));
  });

  const ctx = (hour = 13, time: string | null = null): BotHealthContext => ({
    ref: `inbox-${++n}`,
    date: '2026-03-10',
    hour,
    time,
    labels,
  });
  const rows = (sql: string) => db.query<SqlRow>(sql);

  it('matches a built-in product through a rewrite, once per inbox item', async () => {
    const c = ctx(13);
    const entry = { kind: 'food', name: 'шаверма', kcal: null };
    expect(await bot.apply(entry, c)).toEqual({
      kind: 'food',
      title: 'Шаурма с курицей',
      kcal: expect.any(Number),
      needsKcal: false,
    });
    expect(await bot.apply(entry, c)).toEqual({ kind: 'duplicate' });
    expect(await rows('SELECT product_id, meal, grams, origin_ref FROM health_food')).toEqual([
      { product_id: 'b0150', meal: 'lunch', grams: 100, origin_ref: c.ref },
    ]);
  });

  it('prefers the user’s own dish, with its cooked weight', async () => {
    const id = await food.createDish('Плов домашний', [{ product_id: 'b0003', grams: 300 }], 450);
    const result = await bot.apply({ kind: 'food', name: 'плов', kcal: null }, ctx(19));
    expect(result).toMatchObject({ kind: 'food', title: 'Плов домашний', needsKcal: false });
    expect(await rows('SELECT dish_id, meal, grams FROM health_food')).toEqual([
      { dish_id: id, meal: 'dinner', grams: 450 },
    ]);
  });

  it('falls back to the estimate, the typed kcal and finally asks for kcal', async () => {
    expect(
      await bot.apply({ kind: 'food', name: 'жжж', kcal: null, kcal_estimate: 310 }, ctx(8)),
    ).toEqual({ kind: 'food', title: 'Жжж (≈ оценка ИИ)', kcal: 310, needsKcal: false });
    expect(await bot.apply({ kind: 'food', kcal: 250 }, ctx(22))).toEqual({
      kind: 'food',
      title: 'Перекус',
      kcal: 250,
      needsKcal: false,
    });
    expect(await bot.apply({ kind: 'food', name: 'жжж', kcal: null, grams: 200 }, ctx(12))).toEqual(
      {
        kind: 'food',
        title: 'жжж 200 г — уточните ккал',
        kcal: 0,
        needsKcal: true,
      },
    );
    expect(await rows('SELECT meal, kcal FROM health_food ORDER BY created_at')).toEqual([
      { meal: 'breakfast', kcal: 310 },
      { meal: 'snack', kcal: 250 },
      { meal: 'lunch', kcal: 0 },
    ]);
  });

  it('water and vitals: absurd amounts write nothing', async () => {
    expect(await bot.apply({ kind: 'water', ml: 300 }, ctx())).toEqual({ kind: 'water', ml: 300 });
    expect(await bot.apply({ kind: 'water', ml: 50_000 }, ctx())).toEqual({ kind: 'invalid' });
    expect(await bot.apply({ kind: 'vitals', systolic: 125, diastolic: 82 }, ctx(7))).toEqual({
      kind: 'vitals',
    });
    await expect(
      bot.apply({ kind: 'vitals', systolic: 300, diastolic: 20 }, ctx()),
    ).rejects.toThrow();
    expect(await bot.apply({ kind: 'mood', value: 3 }, ctx())).toEqual({ kind: 'invalid' });
    expect(await rows('SELECT ml FROM health_water')).toEqual([{ ml: 300 }]);
    expect(await rows('SELECT time, systolic FROM health_vitals')).toEqual([
      { time: '07:00', systolic: 125 },
    ]);
  });

  it('workouts: built-in kinds keep the distance; an unknown name makes a kind once', async () => {
    await health.setWeight('2026-03-01', 70);
    expect(
      await bot.apply({ kind: 'activity', name: 'пробежка', distance_m: 5000, minutes: 30 }, ctx()),
    ).toEqual({ kind: 'activity', title: 'Пробежка', createdType: false });
    expect(
      await bot.apply(
        { kind: 'activity', name: 'скалолазание', distance_m: 300, minutes: 60 },
        ctx(),
      ),
    ).toEqual({ kind: 'activity', title: 'Скалолазание', createdType: true });
    expect(await bot.apply({ kind: 'activity', name: 'Скалолазание', minutes: 30 }, ctx())).toEqual(
      { kind: 'activity', title: 'Скалолазание', createdType: false },
    );
    expect(
      await rows(
        `SELECT a.type, a.distance_m, a.duration_sec, a.kcal, t.name, t.met, t.uses
           FROM health_activity a LEFT JOIN health_activity_types t ON t.id = a.custom_type_id
          ORDER BY a.created_at`,
      ),
    ).toEqual([
      {
        type: 'run',
        distance_m: 5000,
        duration_sec: 1800,
        kcal: 351,
        name: null,
        met: null,
        uses: null,
      },
      {
        type: 'custom',
        distance_m: null,
        duration_sec: 3600,
        kcal: 350,
        name: 'Скалолазание',
        met: 5,
        uses: 2,
      },
      {
        type: 'custom',
        distance_m: null,
        duration_sec: 1800,
        kcal: 175,
        name: 'Скалолазание',
        met: 5,
        uses: 2,
      },
    ]);
  });

  it('money entries go to finance; the same item is then a duplicate for every kind', async () => {
    const c = { ...ctx(), mainCurrency: 'RUB' as const };
    const spent = await bot.apply({ kind: 'expense', amount: '350', comment: 'кафе' }, c);
    expect(spent).toMatchObject({ kind: 'expense', amountMinor: 35_000, currency: 'RUB' });
    expect(await bot.apply({ kind: 'water', ml: 250 }, c)).toEqual({ kind: 'duplicate' });
    expect(await bot.apply({ kind: 'income', amount: '1' }, { ...ctx() })).toEqual({
      kind: 'invalid',
    });
    expect(await rows('SELECT origin_ref FROM fin_transactions')).toEqual([{ origin_ref: c.ref }]);
    expect(await rows('SELECT COUNT(*) AS n FROM health_water')).toEqual([{ n: 0 }]);
  });
});
