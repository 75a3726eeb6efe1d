import { productTranslator } from '@core/health';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { healthErrorText } from './health-errors';
import { FoodRepository } from './health-food-repository';
import { HealthRepository } from './health-repository';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const english = productTranslator('en', (name) => ({ порция: 'serving' })[name] ?? name);

describe.skipIf(!storeReady)('FoodRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let food: FoodRepository;
  let t: number;

  beforeAll(async () => {
    vault = await openTestVault('health-food-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM health_food' },
      { sql: 'DELETE FROM health_activity' },
      { sql: 'DELETE FROM health_weight' },
      { sql: 'DELETE FROM health_dish_items' },
      { sql: 'DELETE FROM health_dishes' },
      { sql: "DELETE FROM health_products WHERE source = 'user'" },
      { sql: 'UPDATE health_products SET uses = 0, archived = 0' },
    ]);
    t = Date.parse('2026-03-10T09:00:00.000Z');
    food = new FoodRepository(db, { clock: { now: () => t++ } });
  });

  const ids = (rows: { id: string }[]) => rows.map((r) => r.id);

  it('has the 161 built-in products; search puts own products first, then by use', async () => {
    const all = await db.query<{ n: number }>(
      "SELECT COUNT(*) AS n FROM health_products WHERE source = 'builtin'",
    );
    expect(all[0]?.n).toBe(161);
    const first = await food.searchProducts('');
    expect(first).toHaveLength(30);
    // Alphabetical by the normalised name while nothing is used.
    expect(first.map((p) => p.name_search)).toEqual([...first.map((p) => p.name_search)].sort());

    const mine = await food.createProduct({
      name: ' Яблочный пирог ',
      kcal_100: 250,
      protein_100: 3,
      fat_100: null,
      carbs_100: 40,
    });
    expect(mine).toMatchObject({ source: 'user', name: 'Яблочный пирог', archived: false });
    await food.addFoodFromProduct('2026-03-10', 'lunch', 'b0150', 200);
    const ranked = await food.searchProducts('');
    expect(ids(ranked.slice(0, 2))).toEqual([mine.id, 'b0150']);
    expect(ranked[1]?.uses).toBe(1);
  });

  it.each([
    ['every word a word prefix, by name', 'кур гр', ['b0034', 'b0035', 'b0033']],
    ['ё typed', 'свёкла', ['b0096']],
    ['е typed', 'свекла', ['b0096']],
    ['a prefix of a later word', 'вареная', null],
    ['nothing', 'лазанья', []],
  ])('search: %s', async (_name, query, expected) => {
    const found = ids(await food.searchProducts(query));
    if (expected === null) expect(found.length).toBeGreaterThan(5);
    else expect(found).toEqual(expected);
  });

  it('search in English: translated built-in names, own products first; archived hidden', async () => {
    const mine = await food.createProduct({
      name: 'Buckwheat pancakes',
      kcal_100: 200,
      protein_100: null,
      fat_100: null,
      carbs_100: null,
    });
    const found = await food.searchProducts('buck', 30, english);
    expect(ids(found)).toEqual([mine.id, 'b0001', 'b0002']);
    expect(found[1]).toMatchObject({ name: 'Buckwheat, cooked', portion_name: 'serving' });
    await food.archiveProduct(mine.id);
    expect(ids(await food.searchProducts('buck', 30, english))).toEqual(['b0001', 'b0002']);
    expect(ids(await food.listUserProducts(true))).toEqual([mine.id]);
    expect(await food.listUserProducts()).toEqual([]);
  });

  it('an entry keeps its numbers after its product changes', async () => {
    const pie = await food.createProduct({
      name: 'Пирог',
      kcal_100: 300,
      protein_100: 5,
      fat_100: 12.5,
      carbs_100: null,
      portion_g: 120,
      portion_name: 'кусок',
    });
    const entry = await food.addFoodFromProduct('2026-03-10', 'snack', pie.id, 150);
    expect(entry).toMatchObject({
      title: 'Пирог',
      grams: 150,
      kcal: 450,
      protein: 7.5,
      fat: 18.8,
      carbs: null,
      product_id: pie.id,
      dish_id: null,
    });
    const edited = await food.updateProduct(pie.id, {
      name: 'Пирог с вишней',
      kcal_100: 100,
      protein_100: 1,
      fat_100: 1,
      carbs_100: 1,
    });
    // The portion is kept when the edit leaves it out.
    expect(edited).toMatchObject({ name: 'Пирог с вишней', portion_g: 120, portion_name: 'кусок' });
    expect(await food.getFood(entry.id)).toEqual(entry);
    expect((await food.listFood('2026-03-10'))[0]).toMatchObject({ title: 'Пирог', kcal: 450 });
  });

  it('built-in products cannot be edited or archived, only copied', async () => {
    const values = { name: 'x', kcal_100: 1, protein_100: null, fat_100: null, carbs_100: null };
    await expect(food.updateProduct('b0001', values)).rejects.toThrow(healthErrorText.builtinEdit);
    await expect(food.archiveProduct('b0001')).rejects.toThrow(healthErrorText.builtinArchive);
    await expect(food.copyProduct('b9999')).rejects.toThrow(healthErrorText.productNotFound);
    const copy = await food.copyProduct('b0001');
    expect(copy).toMatchObject({
      source: 'user',
      name: 'Гречка варёная',
      name_search: 'гречка вареная',
      kcal_100: 92,
      portion_g: 150,
      portion_name: 'порция',
    });
    expect((await food.getProduct('b0001'))?.name).toBe('Гречка варёная');
    await expect(food.createProduct({ ...values, kcal_100: -5 })).rejects.toThrow(
      healthErrorText.product,
    );
  });

  it('dishes: per 100 g over the cooked weight, items replaced on edit, uses counted', async () => {
    // The rice's values come from the table, so a corrected base does not break the test.
    const rice = await food.getProduct('b0003');
    const oil = await food.createProduct({
      name: 'Масло',
      kcal_100: 884,
      protein_100: null,
      fat_100: 100,
      carbs_100: 0,
    });
    const id = await food.createDish(
      ' Плов ',
      [
        { product_id: 'b0003', grams: 200 },
        { product_id: oil.id, grams: 100 },
      ],
      250,
    );
    const [dish] = await food.listDishes('пл');
    expect(dish).toMatchObject({ id, name: 'Плов', total_g: 250, uses: 0 });
    expect(dish?.items.map((i) => [i.product_id, i.grams])).toEqual([
      ['b0003', 200],
      [oil.id, 100],
    ]);
    const kcal100 = Math.round((((rice?.kcal_100 ?? 0) * 2 + 884) / 250) * 100 * 10) / 10;
    expect(dish && food.dishNutrients(dish).kcal_100).toBe(kcal100);

    const entry = dish && (await food.addFoodFromDish('2026-03-10', 'dinner', dish, 100));
    expect(entry).toMatchObject({ title: 'Плов', dish_id: id, product_id: null, grams: 100 });
    expect(entry?.kcal).toBe(Math.round(kcal100));

    await food.updateDish(id, 'Плов', [{ product_id: oil.id, grams: 10 }], null);
    const [after] = await food.listDishes();
    expect(after).toMatchObject({ uses: 1, total_g: null });
    expect(after?.items).toHaveLength(1);
    await expect(food.createDish('Пусто', [])).rejects.toThrow(healthErrorText.dish);
    await expect(food.createDish('Ноль', [{ product_id: oil.id, grams: 0 }])).rejects.toThrow(
      healthErrorText.dish,
    );
    await food.archiveDish(id);
    expect(await food.listDishes()).toEqual([]);
  });

  it('quick entries, saving as a product, edits by grams, moves and day totals', async () => {
    const quick = await food.addQuickFood(
      '2026-03-10',
      'breakfast',
      { title: ' Сырники ', kcal: 300 },
      true,
    );
    expect(quick).toMatchObject({ title: 'Сырники', kcal: 300, grams: null });
    expect(await food.getProduct(quick.product_id ?? '')).toMatchObject({
      source: 'user',
      kcal_100: 300,
      portion_g: null,
    });
    const rice = await food.addFoodFromProduct('2026-03-10', 'lunch', 'b0001', 150, ' Гречка ');
    expect(rice).toMatchObject({ title: 'Гречка', kcal: 138, protein: 5.1, fat: 0.9, carbs: 29.9 });
    const half = await food.updateFood(rice, { meal: 'dinner', grams: 75, kcal: 0 });
    expect(half).toMatchObject({ meal: 'dinner', grams: 75, kcal: 69, protein: 2.6, carbs: 15 });
    const typed = await food.updateFood(quick, { meal: 'snack', grams: null, kcal: 420.4 });
    expect(typed).toMatchObject({ meal: 'snack', kcal: 420 });
    await expect(food.updateFood(quick, { meal: 'snack', grams: null, kcal: -1 })).rejects.toThrow(
      healthErrorText.kcal,
    );
    await expect(food.addFoodFromProduct('2026-03-10', 'lunch', 'b0001', 0)).rejects.toThrow(
      healthErrorText.grams,
    );

    const health = new HealthRepository(db, { clock: { now: () => t++ } });
    await health.setWeight('2026-03-01', 70);
    await health.addActivity({
      date: '2026-03-10',
      type: 'run',
      distance_m: 5000,
      duration_sec: 1800,
    });
    await health.addActivity({
      date: '2026-03-12',
      type: 'custom',
      custom_type_id: 'at-gym',
      duration_sec: 3600,
    });
    expect(await food.daySummary('2026-03-10')).toEqual({
      eaten: { kcal: 489, protein: 2.6, fat: 0.5, carbs: 15 },
      burned: 351,
      distance_m: 5000,
    });

    const moved = await food.moveFood(half.id, '2026-03-11');
    expect(moved.date).toBe('2026-03-11');
    expect((await food.setFoodMeal(moved.id, 'snack')).meal).toBe('snack');
    await food.removeFood(typed.id);
    expect(await food.listFood('2026-03-10')).toEqual([]);
    expect(await food.kcalByDay('2026-03-01', '2026-03-31')).toEqual([
      { date: '2026-03-10', eaten: 0, burned: 351 },
      { date: '2026-03-11', eaten: 69, burned: 0 },
      { date: '2026-03-12', eaten: 0, burned: 350 },
    ]);
  });
});
