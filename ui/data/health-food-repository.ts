// Products, dishes and the food log. Entries are snapshots: their numbers are computed once, when
// logged, and a later product edit never changes them.

import {
  dishNutrients,
  filterProducts,
  LOCALIZED_SEARCH_READ,
  mergeKcalByDay,
  nutrientsFor,
  ownFoodsPayload,
  productEntryTitle,
  productFromQuick,
  productSearchParams,
  quickEntryValues,
  rescaleEntry,
  searchLocalized,
  SEARCH_LIMIT,
  type DayTotals,
  type Dish,
  type DishItem,
  type FoodEntry,
  type Meal,
  type Per100,
  type Product,
  type ProductTranslator,
  type QuickFood,
} from '@core/health';
import { normalizeText, wordPrefixMatch } from '@core/text';
import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { DataError, dataErrorText } from './errors';
import { HealthError } from './health-errors';
import { newId as defaultNewId, systemClock, type Clock } from './runtime';
import { fromSqlBool, placeholders, type SqlParam, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export interface ProductInput extends Per100 {
  name: string;
  /** Left out: an edit keeps the stored portion. */
  portion_g?: number | null;
  portion_name?: string | null;
}

export interface DaySummary {
  eaten: DayTotals;
  burned: number;
  distance_m: number;
}

const FOOD_COLUMNS = [
  'date',
  'meal',
  'product_id',
  'dish_id',
  'title',
  'grams',
  'kcal',
  'protein',
  'fat',
  'carbs',
  'origin_ref',
] as const;

const FOOD_INSERT = `INSERT INTO health_food (id, ${FOOD_COLUMNS.join(', ')}, created_at, updated_at) VALUES (${placeholders(FOOD_COLUMNS.length + 3)})`;

function productFromRow(row: SqlRow): Product {
  return {
    ...(row as unknown as Product),
    archived: fromSqlBool(row.archived),
    approx: fromSqlBool(row.approx),
  };
}

function insertStatement(table: string, fields: Record<string, SqlParam>): Statement {
  const names = Object.keys(fields);
  return {
    sql: `INSERT INTO ${table} (${names.join(', ')}) VALUES (${placeholders(names.length)})`,
    params: names.map((n) => fields[n] ?? null),
  };
}

const finiteAtLeast0 = (n: number | null | undefined) =>
  n === null || n === undefined || (Number.isFinite(n) && n >= 0);

function checkProduct(p: ProductInput): void {
  const values = [p.protein_100, p.fat_100, p.carbs_100, p.portion_g];
  if (!normalizeText(p.name) || !Number.isFinite(p.kcal_100) || p.kcal_100 < 0) {
    throw new HealthError('product');
  }
  if (!values.every(finiteAtLeast0)) throw new HealthError('product');
}

function checkGrams(grams: number): void {
  if (!Number.isFinite(grams) || grams <= 0) throw new HealthError('grams');
}

export class FoodRepository {
  private readonly entries: TableRepository<FoodEntry>;
  private readonly clock: Clock;
  private readonly makeId: () => string;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.entries = new TableRepository(
      db,
      { table: 'health_food', columns: FOOD_COLUMNS, fromRow: (r) => r as unknown as FoodEntry },
      deps,
    );
    this.clock = deps.clock ?? systemClock;
    this.makeId = deps.newId ?? defaultNewId;
  }

  private now(): string {
    return nowIso(this.clock.now());
  }

  // ── products ──

  /**
   * Products for a query: own products first, then by use, then by name; every query word a
   * prefix of a word of the name. With a translator (another interface language) built-in rows
   * are matched by their translated names.
   */
  async searchProducts(
    query: string,
    limit = SEARCH_LIMIT,
    translator: ProductTranslator | null = null,
  ): Promise<Product[]> {
    const { q, params } = productSearchParams(query, translator !== null);
    const rows = await this.db.query<SqlRow>(
      `SELECT * FROM health_products
        WHERE archived = 0 AND (? = '' OR name_search LIKE ? OR name_search LIKE ?)
        ORDER BY (source = 'user') DESC, uses DESC, name_search ASC
        ${translator ? 'LIMIT ?' : ''}`,
      translator ? [...params, LOCALIZED_SEARCH_READ] : params,
    );
    const products = rows.map(productFromRow);
    if (translator) return searchLocalized(products, query, translator, limit);
    return filterProducts(products, q, (p) => p.name_search, limit);
  }

  async getProduct(id: string): Promise<Product | null> {
    const rows = await this.db.query<SqlRow>('SELECT * FROM health_products WHERE id = ?', [id]);
    return rows[0] ? productFromRow(rows[0]) : null;
  }

  async listUserProducts(includeArchived = false): Promise<Product[]> {
    const rows = await this.db.query<SqlRow>(
      `SELECT * FROM health_products WHERE source = 'user' AND (? = 1 OR archived = 0)
        ORDER BY name_search`,
      [includeArchived ? 1 : 0],
    );
    return rows.map(productFromRow);
  }

  private productInsert(id: string, p: ProductInput, now: string): Statement {
    return insertStatement('health_products', {
      id,
      source: 'user',
      name: p.name.trim(),
      name_search: normalizeText(p.name),
      kcal_100: p.kcal_100,
      protein_100: p.protein_100,
      fat_100: p.fat_100,
      carbs_100: p.carbs_100,
      portion_g: p.portion_g ?? null,
      portion_name: p.portion_name ?? null,
      created_at: now,
      updated_at: now,
    });
  }

  async createProduct(p: ProductInput): Promise<Product> {
    checkProduct(p);
    const id = this.makeId();
    await this.db.batch([this.productInsert(id, p, this.now())]);
    const created = await this.getProduct(id);
    if (!created) throw new DataError(dataErrorText.notCreated);
    return created;
  }

  /** Only the user's own rows change; a built-in (or unknown) id is refused. */
  async updateProduct(id: string, p: ProductInput): Promise<Product> {
    checkProduct(p);
    const sets = ['name = ?', 'name_search = ?', 'kcal_100 = ?', 'protein_100 = ?'];
    sets.push('fat_100 = ?', 'carbs_100 = ?');
    const params: SqlParam[] = [p.name.trim(), normalizeText(p.name), p.kcal_100];
    params.push(p.protein_100, p.fat_100, p.carbs_100);
    if (p.portion_g !== undefined) {
      sets.push('portion_g = ?', 'portion_name = ?');
      params.push(p.portion_g, p.portion_name ?? null);
    }
    const result = await this.db.execute(
      `UPDATE health_products SET ${sets.join(', ')}, updated_at = ?
        WHERE id = ? AND source = 'user'`,
      [...params, this.now(), id],
    );
    if (result.changes === 0) throw new HealthError('builtinEdit');
    const updated = await this.getProduct(id);
    if (!updated) throw new HealthError('productNotFound');
    return updated;
  }

  async archiveProduct(id: string, archived = true): Promise<void> {
    const product = await this.getProduct(id);
    if (!product) throw new HealthError('productNotFound');
    if (product.source !== 'user') throw new HealthError('builtinArchive');
    await this.db.execute(
      "UPDATE health_products SET archived = ?, updated_at = ? WHERE id = ? AND source = 'user'",
      [archived ? 1 : 0, this.now(), id],
    );
  }

  /** A new own product with the same name, nutrients and portion (built-ins too). */
  async copyProduct(id: string): Promise<Product> {
    const p = await this.getProduct(id);
    if (!p) throw new HealthError('productNotFound');
    return this.createProduct({
      name: p.name,
      kcal_100: p.kcal_100,
      protein_100: p.protein_100,
      fat_100: p.fat_100,
      carbs_100: p.carbs_100,
      portion_g: p.portion_g,
      portion_name: p.portion_name,
    });
  }

  // ── dishes ──

  private dishStatements(id: string, items: readonly DishItem[]): Statement[] {
    return items.map((i) =>
      insertStatement('health_dish_items', {
        dish_id: id,
        product_id: i.product_id,
        grams: i.grams,
      }),
    );
  }

  private checkDish(name: string, items: readonly DishItem[]): void {
    if (!normalizeText(name) || items.length === 0) throw new HealthError('dish');
    if (items.some((i) => !Number.isFinite(i.grams) || i.grams <= 0)) {
      throw new HealthError('dish');
    }
  }

  /** The dish and its items in one batch. */
  async createDish(
    name: string,
    items: readonly DishItem[],
    totalG: number | null = null,
  ): Promise<string> {
    this.checkDish(name, items);
    const id = this.makeId();
    const now = this.now();
    await this.db.batch([
      insertStatement('health_dishes', {
        id,
        name: name.trim(),
        name_search: normalizeText(name),
        total_g: totalG !== null && totalG > 0 ? totalG : null,
        created_at: now,
        updated_at: now,
      }),
      ...this.dishStatements(id, items),
    ]);
    return id;
  }

  /** The dish row updated and its whole item list replaced, in one batch. */
  async updateDish(
    id: string,
    name: string,
    items: readonly DishItem[],
    totalG: number | null = null,
  ): Promise<void> {
    this.checkDish(name, items);
    if (!(await this.getDish(id))) throw new HealthError('dishNotFound');
    await this.db.batch([
      {
        sql: 'UPDATE health_dishes SET name = ?, name_search = ?, total_g = ?, updated_at = ? WHERE id = ?',
        params: [
          name.trim(),
          normalizeText(name),
          totalG !== null && totalG > 0 ? totalG : null,
          this.now(),
          id,
        ],
      },
      { sql: 'DELETE FROM health_dish_items WHERE dish_id = ?', params: [id] },
      ...this.dishStatements(id, items),
    ]);
  }

  async archiveDish(id: string): Promise<void> {
    await this.db.execute('UPDATE health_dishes SET archived = 1, updated_at = ? WHERE id = ?', [
      this.now(),
      id,
    ]);
  }

  private async withItems(rows: SqlRow[]): Promise<Dish[]> {
    if (rows.length === 0) return [];
    const ids = rows.map((r) => String(r.id));
    const items = await this.db.query<SqlRow>(
      `SELECT i.dish_id, i.product_id, i.grams, p.name, p.kcal_100, p.protein_100, p.fat_100,
              p.carbs_100
         FROM health_dish_items i LEFT JOIN health_products p ON p.id = i.product_id
        WHERE i.dish_id IN (${placeholders(ids.length)}) ORDER BY i.rowid`,
      ids,
    );
    return rows.map((r) => ({
      id: String(r.id),
      name: String(r.name),
      name_search: String(r.name_search),
      total_g: r.total_g === null ? null : Number(r.total_g),
      uses: Number(r.uses),
      archived: fromSqlBool(r.archived),
      items: items
        .filter((i) => i.dish_id === r.id)
        .map((i) => ({
          product_id: String(i.product_id),
          grams: Number(i.grams),
          product:
            i.name === null
              ? null
              : {
                  name: String(i.name),
                  kcal_100: Number(i.kcal_100),
                  protein_100: i.protein_100 as number | null,
                  fat_100: i.fat_100 as number | null,
                  carbs_100: i.carbs_100 as number | null,
                },
        })),
    }));
  }

  async getDish(id: string): Promise<Dish | null> {
    const rows = await this.db.query<SqlRow>('SELECT * FROM health_dishes WHERE id = ?', [id]);
    return (await this.withItems(rows))[0] ?? null;
  }

  /** Shown dishes by use, then name, kept when every query word starts a word of the name. */
  async listDishes(query = ''): Promise<Dish[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT * FROM health_dishes WHERE archived = 0 ORDER BY uses DESC, name_search',
    );
    return this.withItems(rows.filter((r) => wordPrefixMatch(String(r.name_search), query)));
  }

  dishNutrients(dish: Dish): ReturnType<typeof dishNutrients> {
    return dishNutrients(dish);
  }

  // ── food log ──

  private async insertEntry(
    fields: Omit<FoodEntry, 'id' | 'created_at' | 'updated_at'>,
    extra: Statement[],
  ): Promise<FoodEntry> {
    const id = this.makeId();
    await this.db.batch([...extra, this.entryInsert(fields, id)]);
    const created = await this.entries.get(id);
    if (!created) throw new DataError(dataErrorText.notCreated);
    return created;
  }

  /** The INSERT of a log entry whose values are already checked, for a batch. */
  entryInsert(
    fields: Omit<FoodEntry, 'id' | 'created_at' | 'updated_at'>,
    id: string = this.makeId(),
  ): Statement {
    const now = this.now();
    return { sql: FOOD_INSERT, params: [id, ...FOOD_COLUMNS.map((c) => fields[c]), now, now] };
  }

  /** `count` more uses of a product or a dish (the pickers list by use). */
  useStatement(table: 'health_products' | 'health_dishes', id: string, count = 1): Statement {
    return { sql: `UPDATE ${table} SET uses = uses + ? WHERE id = ?`, params: [count, id] };
  }

  /** Products by id, in one read. */
  async productsByIds(ids: readonly string[]): Promise<Product[]> {
    if (ids.length === 0) return [];
    const rows = await this.db.query<SqlRow>(
      'SELECT * FROM health_products WHERE id IN (SELECT value FROM json_each(?))',
      [JSON.stringify(ids)],
    );
    return rows.map(productFromRow);
  }

  /** An entry from a product's per-100 g values; the product's use is counted in the batch. */
  async addFoodFromProduct(
    date: string,
    meal: Meal | null,
    productId: string,
    grams: number,
    title: string | null = null,
    originRef: string | null = null,
  ): Promise<FoodEntry> {
    checkGrams(grams);
    const product = await this.getProduct(productId);
    if (!product) throw new HealthError('productNotFound');
    return this.insertEntry(
      {
        date,
        meal,
        product_id: product.id,
        dish_id: null,
        title: productEntryTitle(title, product.name),
        grams,
        ...nutrientsFor(product, grams),
        origin_ref: originRef,
      },
      [this.useStatement('health_products', product.id)],
    );
  }

  async addFoodFromDish(
    date: string,
    meal: Meal | null,
    dish: Dish,
    grams: number,
    originRef: string | null = null,
  ): Promise<FoodEntry> {
    checkGrams(grams);
    return this.insertEntry(
      {
        date,
        meal,
        product_id: null,
        dish_id: dish.id,
        title: dish.name,
        grams,
        ...nutrientsFor(dishNutrients(dish), grams),
        origin_ref: originRef,
      },
      [this.useStatement('health_dishes', dish.id)],
    );
  }

  /** A typed entry; with "Сохранить как продукт" the product is made in the same batch. */
  async addQuickFood(
    date: string,
    meal: Meal | null,
    quick: QuickFood,
    saveAsProduct = false,
    originRef: string | null = null,
  ): Promise<FoodEntry> {
    const values = quickEntryValues(quick);
    if (!values.title) throw new HealthError('product');
    if (!Number.isFinite(quick.kcal) || quick.kcal < 0) throw new HealthError('kcal');
    if (values.grams !== null) checkGrams(values.grams);
    let productId: string | null = null;
    const extra: Statement[] = [];
    if (saveAsProduct) {
      const product = productFromQuick(quick);
      checkProduct(product);
      productId = this.makeId();
      extra.push(this.productInsert(productId, product, this.now()));
    }
    return this.insertEntry(
      { date, meal, product_id: productId, dish_id: null, ...values, origin_ref: originRef },
      extra,
    );
  }

  getFood(id: string): Promise<FoodEntry | null> {
    return this.entries.get(id);
  }

  /** New meal and grams (values rescaled) or, without grams, the typed kcal. */
  updateFood(
    entry: FoodEntry,
    change: { meal: Meal | null; grams: number | null; kcal: number },
  ): Promise<FoodEntry> {
    if (change.grams !== null && (!Number.isFinite(change.grams) || change.grams < 0)) {
      return Promise.reject(new HealthError('grams'));
    }
    if (!Number.isFinite(change.kcal) || change.kcal < 0) {
      return Promise.reject(new HealthError('kcal'));
    }
    return this.entries.update(entry.id, rescaleEntry(entry, change));
  }

  moveFood(id: string, date: string): Promise<FoodEntry> {
    return this.entries.update(id, { date });
  }

  setFoodMeal(id: string, meal: Meal): Promise<FoodEntry> {
    return this.entries.update(id, { meal });
  }

  removeFood(id: string): Promise<void> {
    return this.entries.softDelete(id);
  }

  listFood(date: string): Promise<FoodEntry[]> {
    return this.entries.list({ where: { date } });
  }

  /** The day's eaten sums and the workouts' burned energy and distance. */
  async daySummary(date: string): Promise<DaySummary> {
    const [eaten, activity] = await Promise.all([
      this.db.query<DayTotals>(
        `SELECT COALESCE(SUM(kcal), 0) AS kcal, COALESCE(SUM(protein), 0) AS protein,
                COALESCE(SUM(fat), 0) AS fat, COALESCE(SUM(carbs), 0) AS carbs
           FROM health_food WHERE date = ? AND deleted_at IS NULL`,
        [date],
      ),
      this.db.query<{ kcal: number; distance_m: number }>(
        `SELECT COALESCE(SUM(kcal), 0) AS kcal, COALESCE(SUM(distance_m), 0) AS distance_m
           FROM health_activity WHERE date = ? AND deleted_at IS NULL`,
        [date],
      ),
    ]);
    return {
      eaten: eaten[0] ?? { kcal: 0, protein: 0, fat: 0, carbs: 0 },
      burned: activity[0]?.kcal ?? 0,
      distance_m: activity[0]?.distance_m ?? 0,
    };
  }

  /** Eaten and burned kcal per day with any of them, ascending. */
  async kcalByDay(
    from: string,
    to: string,
  ): Promise<{ date: string; eaten: number; burned: number }[]> {
    const [eaten, burned] = await Promise.all([
      this.db.query<{ date: string; kcal: number }>(
        `SELECT date, SUM(kcal) AS kcal FROM health_food
          WHERE date BETWEEN ? AND ? AND deleted_at IS NULL GROUP BY date`,
        [from, to],
      ),
      this.db.query<{ date: string; kcal: number }>(
        `SELECT date, SUM(COALESCE(kcal, 0)) AS kcal FROM health_activity
          WHERE date BETWEEN ? AND ? AND deleted_at IS NULL GROUP BY date`,
        [from, to],
      ),
    ]);
    return mergeKcalByDay(eaten, burned);
  }

  /** The list the bot may match entries against, in the order the service gets it. */
  async ownFoods(): Promise<ReturnType<typeof ownFoodsPayload>> {
    const [dishes, products] = await Promise.all([this.listDishes(), this.listUserProducts()]);
    return ownFoodsPayload(dishes, products);
  }
}
