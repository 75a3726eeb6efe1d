// Health entries typed to the messenger bot: the duplicate guard, then food, water, vitals and
// workouts written with the inbox item id as `origin_ref`.

import {
  botActivityInput,
  botFoodNeedsLookup,
  botMeal,
  builtinFoodMatch,
  ownFoodMatch,
  planBotActivity,
  planBotFood,
  planBotVitals,
  planBotWater,
  type BotActivityEntry,
  type BotFoodEntry,
  type BotHealthContext,
  type BotHealthResult,
  type BotVitalsEntry,
  type BotWaterEntry,
  type Dish,
  type Product,
} from '@core/health';
import type { BotMoneyContext, BotMoneyEntry, BotMoneyResult, Currency } from '@core/finance';
import type { DatabaseClient } from './database-client';
import type { FoodRepository } from './health-food-repository';
import type { HealthRepository } from './health-repository';

export type BotHealthEntry = BotFoodEntry | BotWaterEntry | BotVitalsEntry | BotActivityEntry;

/** A decrypted inbox entry as it arrives: a kind and the fields its sender put in. */
export type IncomingEntry = BotHealthEntry | ({ kind: string } & Record<string, unknown>);

/** Where money entries go (the finance repository). */
export interface BotMoneyEntries {
  applyBotEntry(entry: BotMoneyEntry, context: BotMoneyContext): Promise<BotMoneyResult>;
}

export interface BotEntryContext extends BotHealthContext {
  /** Needed for money entries only. */
  mainCurrency?: Currency;
}

const ORIGIN_TABLES = [
  'fin_transactions',
  'health_food',
  'health_activity',
  'health_water',
  'health_vitals',
];

export class HealthBotEntries {
  constructor(
    private readonly db: DatabaseClient,
    private readonly health: HealthRepository,
    private readonly food: FoodRepository,
    private readonly money: BotMoneyEntries | null = null,
  ) {}

  /** True when any table already holds a row made from this inbox item. */
  async isDuplicate(ref: string): Promise<boolean> {
    const counts = ORIGIN_TABLES.map((t) => `(SELECT COUNT(*) FROM ${t} WHERE origin_ref = ?)`);
    const rows = await this.db.query<{ n: number }>(
      `SELECT ${counts.join(' + ')} AS n`,
      ORIGIN_TABLES.map(() => ref),
    );
    return (rows[0]?.n ?? 0) > 0;
  }

  /**
   * Applies one entry of kind food, water, vitals or activity, and expense or income through the
   * money repository; other kinds (tasks have their own path) are refused. A second arrival of
   * the same item writes nothing. A vitals entry outside the table's ranges is refused before
   * the write, which the inbox counts as a failed item.
   */
  async apply(
    entry: IncomingEntry,
    ctx: BotEntryContext,
  ): Promise<BotHealthResult | BotMoneyResult> {
    if (await this.isDuplicate(ctx.ref)) return { kind: 'duplicate' };
    switch (entry.kind) {
      case 'expense':
      case 'income':
        if (!this.money || !ctx.mainCurrency) return { kind: 'invalid' };
        return this.money.applyBotEntry(entry as unknown as BotMoneyEntry, {
          ref: ctx.ref,
          date: ctx.date,
          mainCurrency: ctx.mainCurrency,
        });
      case 'food':
        return this.applyFood(entry as unknown as BotFoodEntry, ctx);
      case 'water': {
        const ml = planBotWater(entry as unknown as BotWaterEntry);
        if (ml === null) return { kind: 'invalid' };
        await this.health.addWater(ctx.date, ml, ctx.ref);
        return { kind: 'water', ml };
      }
      case 'vitals': {
        const row = planBotVitals(entry as unknown as BotVitalsEntry, ctx);
        await this.health.addVitals(row, ctx.ref);
        return { kind: 'vitals' };
      }
      case 'activity':
        return this.applyActivity(entry as unknown as BotActivityEntry, ctx);
      default:
        return { kind: 'invalid' };
    }
  }

  private async applyFood(entry: BotFoodEntry, ctx: BotHealthContext): Promise<BotHealthResult> {
    const meal = botMeal(entry, ctx.hour);
    let dish: Dish | null = null;
    let product: Product | null = null;
    if (botFoodNeedsLookup(entry)) {
      const name = entry.name?.trim() ?? '';
      const [dishes, products] = await Promise.all([
        this.food.listDishes(),
        this.food.listUserProducts(),
      ]);
      const own = ownFoodMatch(name, dishes, products);
      if (own && 'dish' in own) dish = own.dish;
      else if (own) product = own.product;
      else {
        const builtin = builtinFoodMatch(name);
        product = builtin
          ? await this.food.getProduct(builtin.id)
          : ((await this.food.searchProducts(name, 1))[0] ?? null);
      }
    }
    const plan = planBotFood(entry, ctx.labels, meal, {
      dish,
      productId: product?.id ?? null,
    });
    let written;
    if (plan.write === 'dish' && dish) {
      written = await this.food.addFoodFromDish(ctx.date, meal, dish, plan.grams, ctx.ref);
    } else if (plan.write === 'product') {
      written = await this.food.addFoodFromProduct(
        ctx.date,
        meal,
        plan.productId,
        plan.grams,
        null,
        ctx.ref,
      );
    } else {
      const quick = plan.write === 'quick' ? plan : { title: '', kcal: 0, grams: null };
      written = await this.food.addQuickFood(ctx.date, meal, quick, false, ctx.ref);
    }
    return {
      kind: 'food',
      title: written.title,
      kcal: written.kcal,
      needsKcal: written.kcal === 0,
    };
  }

  private async applyActivity(
    entry: BotActivityEntry,
    ctx: BotHealthContext,
  ): Promise<BotHealthResult> {
    const plan = planBotActivity(entry, await this.health.listActivityTypes(true));
    if (!plan) return { kind: 'invalid' };
    let kind: Parameters<typeof botActivityInput>[2];
    if (plan.kind === 'custom') kind = { customTypeId: plan.type.id };
    else if (plan.kind === 'new_type') {
      const type = await this.health.createActivityType(plan.name, plan.met);
      kind = { customTypeId: type.id };
    } else kind = plan.kind;
    await this.health.addActivity(botActivityInput(entry, ctx, kind));
    return { kind: 'activity', title: plan.title, createdType: plan.kind === 'new_type' };
  }
}
