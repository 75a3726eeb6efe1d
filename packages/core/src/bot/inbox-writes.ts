// A whole inbox drain planned in memory: every opened item becomes the rows it writes, from look-up
// lists read once, so the repository can write them all in one transaction. Items are planned in
// order and each sees what the ones before it made (a kind of workout, an arrived reference).

import {
  applyBotMoneyEntry,
  categoryFinder,
  type BotMoneyEntry,
  type BotTransactionRow,
  type CategoryFinder,
} from '../finance/bot';
import type { Currency } from '../finance/money';
import type { FinCategory } from '../finance/categories';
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
  type BotLabels,
  type BotVitalsEntry,
  type BotWaterEntry,
} from '../health/bot';
import { prepareActivity, type ActivityRow, type ActivityType } from '../health/activity';
import { vitalsInRange, weightOnDate, type WeightRow } from '../health/body';
import {
  dishNutrients,
  nutrientsFor,
  quickEntryValues,
  type Dish,
  type Meal,
  type Nutrients,
  type Product,
} from '../health/food';
import { quickAddTask, type QuickAddTask } from '../tasks/quick-add';
import type { InboxAction } from './inbox';

export interface OpenedItem {
  /** The inbox item id: every row made carries it as `origin_ref`. */
  ref: string;
  action: InboxAction;
}

/** What a food name means before the repository reads anything for it. */
export type FoodLookup =
  | { dish: Dish }
  | { product: Product }
  | { builtinId: string }
  /** Not an own food nor a built-in: the first product a search finds. */
  | { search: string };

/** The name a food entry needs looked up, or none (it has kcal, or no name). */
export function foodNameOf(action: InboxAction): string | null {
  if (action.kind !== 'entry' || action.entry.kind !== 'food') return null;
  const entry = action.entry as unknown as BotFoodEntry;
  return botFoodNeedsLookup(entry) ? (entry.name?.trim() ?? '') : null;
}

/** What a food name means: an own dish or product, else a built-in, else a search. */
export function foodLookupOf(
  name: string,
  dishes: readonly Dish[],
  ownProducts: readonly Product[],
): FoodLookup {
  const own = ownFoodMatch(name, dishes, ownProducts);
  if (own) return own;
  const builtin = builtinFoodMatch(name);
  return builtin ? { builtinId: builtin.id } : { search: name };
}

/** The dish or product each looked-up name stands for (null: none found). */
export type FoundFoods = ReadonlyMap<string, { dish: Dish } | { product: Product } | null>;

/** What the plan reads, once per drain. */
export interface InboxLookups {
  /** References of the drain's items that rows of the vault already carry (deleted rows too). */
  appliedRefs: ReadonlySet<string>;
  /** Habits not deleted. */
  habitIds: ReadonlySet<string>;
  /** Finance categories as stored, the defaults already made (needed with money entries). */
  categories: readonly FinCategory[];
  /** Every own kind of workout, hidden ones included. */
  activityTypes: readonly ActivityType[];
  /** The weight measurements up to the latest workout date. */
  weights: readonly WeightRow[];
  /** By the names of the food entries that need a look-up (see `foodNameOf`). */
  foods: FoundFoods;
}

export interface InboxPlanContext {
  mainCurrency: Currency;
  labels: BotLabels;
  /** Ids for kinds of workout made on the way. */
  newId: () => string;
}

export interface DiaryBotRow {
  date: string;
  text: null;
  mood: 1 | 2 | 3 | 4 | 5;
  emotions: string[];
  tags: string[];
  origin: 'bot';
  origin_ref: string;
}

export interface FoodRow extends Nutrients {
  date: string;
  meal: Meal | null;
  product_id: string | null;
  dish_id: string | null;
  title: string;
  grams: number | null;
  origin_ref: string;
}

/** One row to write (or one count to raise); the repository turns it into a statement. */
export type InboxWrite =
  | { table: 'diary_entries'; row: DiaryBotRow }
  | { table: 'habit_checks'; habitId: string; date: string }
  | { table: 'tasks'; row: QuickAddTask; ref: string }
  | { table: 'fin_transactions'; row: BotTransactionRow }
  | { table: 'health_water'; row: { date: string; ml: number; origin_ref: string } }
  | {
      table: 'health_vitals';
      row: ReturnType<typeof planBotVitals>;
    }
  | {
      table: 'health_food';
      row: FoodRow;
      /** The product or dish whose use is counted. */
      uses: { table: 'health_products' | 'health_dishes'; id: string } | null;
    }
  | { table: 'health_activity_types'; row: { id: string; name: string; met: number } }
  | { table: 'health_activity'; row: ActivityRow };

/** Why an item cannot be written; the repository names it in the user's language. */
export type InboxRefusal = 'vitals' | 'grams' | 'product' | 'kcal' | 'workout' | 'productNotFound';

export type ItemPlan =
  | { ref: string; result: 'write'; writes: InboxWrite[] }
  /** Ignored, rejected or already arrived: acknowledged, nothing written. */
  | { ref: string; result: 'skip' }
  /** Stays on the service for the next drain. */
  | { ref: string; result: 'refused'; reason: InboxRefusal }
  /** Planning broke on this item: it stays on the service, the others go on. */
  | { ref: string; result: 'error'; error: string };

const finiteAtLeast0 = (n: number | null | undefined) =>
  n === null || n === undefined || (Number.isFinite(n) && n >= 0);

/** The items' plans in order; a reference seen before (in the vault or earlier here) is skipped. */
export function planInboxWrites(
  items: readonly OpenedItem[],
  lookups: InboxLookups,
  ctx: InboxPlanContext,
): ItemPlan[] {
  const arrived = new Set(lookups.appliedRefs);
  const types = [...lookups.activityTypes];
  const categories = categoryFinder(lookups.categories);
  return items.map((item): ItemPlan => {
    const { ref, action } = item;
    if (action.kind !== 'habit' && arrived.has(ref)) return { ref, result: 'skip' };
    let plan: ItemPlan;
    try {
      plan = planItem(ref, action, lookups, { types, categories }, ctx);
    } catch (e) {
      return { ref, result: 'error', error: e instanceof Error ? e.message : String(e) };
    }
    if (plan.result === 'write' && action.kind !== 'habit') arrived.add(ref);
    if (plan.result === 'write') {
      for (const w of plan.writes) {
        if (w.table === 'health_activity_types') types.push({ ...w.row, archived: false, uses: 0 });
      }
    }
    return plan;
  });
}

function planItem(
  ref: string,
  action: InboxAction,
  lookups: InboxLookups,
  found: { types: readonly ActivityType[]; categories: CategoryFinder },
  ctx: InboxPlanContext,
): ItemPlan {
  const write = (...writes: InboxWrite[]): ItemPlan => ({ ref, result: 'write', writes });
  const skip: ItemPlan = { ref, result: 'skip' };
  const refuse = (reason: InboxRefusal): ItemPlan => ({ ref, result: 'refused', reason });
  switch (action.kind) {
    case 'ignore':
      return skip;
    case 'mood':
      return write({
        table: 'diary_entries',
        row: {
          date: action.date,
          text: null,
          mood: action.score,
          emotions: [],
          tags: [],
          origin: 'bot',
          origin_ref: ref,
        },
      });
    case 'habit':
      // A habit deleted since the bot listed it has nothing to tick.
      return lookups.habitIds.has(action.habitId)
        ? write({ table: 'habit_checks', habitId: action.habitId, date: action.date })
        : skip;
    case 'entry':
      break;
  }
  const { entry, date } = action;
  switch (entry.kind) {
    case 'task': {
      const text = typeof entry.text === 'string' ? entry.text : '';
      if (!text.trim()) return skip;
      return write({ table: 'tasks', row: quickAddTask(text, date), ref });
    }
    case 'expense':
    case 'income': {
      const money = applyBotMoneyEntry(
        entry as unknown as BotMoneyEntry,
        { ref, date, mainCurrency: ctx.mainCurrency },
        found.categories,
      );
      return money.kind === 'invalid' ? skip : write({ table: 'fin_transactions', row: money.row });
    }
    case 'water': {
      const ml = planBotWater(entry as unknown as BotWaterEntry);
      return ml === null
        ? skip
        : write({ table: 'health_water', row: { date, ml, origin_ref: ref } });
    }
    case 'vitals': {
      const row = planBotVitals(entry as unknown as BotVitalsEntry, { ...action, ref });
      return vitalsInRange(row) ? write({ table: 'health_vitals', row }) : refuse('vitals');
    }
    case 'food':
      return planFood(ref, action, lookups, ctx, write, refuse);
    case 'activity': {
      const a = entry as unknown as BotActivityEntry;
      const plan = planBotActivity(a, found.types);
      if (!plan) return skip;
      const writes: InboxWrite[] = [];
      let kind: Parameters<typeof botActivityInput>[2];
      let met: number | null = null;
      if (plan.kind === 'custom') {
        kind = { customTypeId: plan.type.id };
        met = plan.type.met;
      } else if (plan.kind === 'new_type') {
        const row = { id: ctx.newId(), name: plan.name.trim(), met: plan.met };
        writes.push({ table: 'health_activity_types', row });
        kind = { customTypeId: row.id };
        met = row.met;
      } else kind = plan.kind;
      const input = botActivityInput(a, { date, ref }, kind);
      if (![input.distance_m, input.duration_sec].every(finiteAtLeast0)) return refuse('workout');
      const row = prepareActivity(input, {
        profile: null,
        weightKg: weightOnDate(lookups.weights, date),
        customMet: met,
      });
      return write(...writes, { table: 'health_activity', row });
    }
    default:
      return skip;
  }
}

function planFood(
  ref: string,
  action: Extract<InboxAction, { kind: 'entry' }>,
  lookups: InboxLookups,
  ctx: InboxPlanContext,
  write: (...writes: InboxWrite[]) => ItemPlan,
  refuse: (reason: InboxRefusal) => ItemPlan,
): ItemPlan {
  const entry = action.entry as unknown as BotFoodEntry;
  const meal = botMeal(entry, action.hour);
  const name = foodNameOf(action);
  const found = name === null ? null : (lookups.foods.get(name) ?? null);
  const dish = found && 'dish' in found ? found.dish : null;
  const product = found && 'product' in found ? found.product : null;
  const plan = planBotFood(entry, ctx.labels, meal, { dish, productId: product?.id ?? null });
  const base = { date: action.date, meal, origin_ref: ref };
  const gramsOk = (g: number) => Number.isFinite(g) && g > 0;
  if (plan.write === 'dish' && dish) {
    if (!gramsOk(plan.grams)) return refuse('grams');
    return write({
      table: 'health_food',
      row: {
        ...base,
        product_id: null,
        dish_id: dish.id,
        title: dish.name,
        grams: plan.grams,
        ...nutrientsFor(dishNutrients(dish), plan.grams),
      },
      uses: { table: 'health_dishes', id: dish.id },
    });
  }
  if (plan.write === 'product') {
    if (!gramsOk(plan.grams)) return refuse('grams');
    if (!product) return refuse('productNotFound');
    return write({
      table: 'health_food',
      row: {
        ...base,
        product_id: product.id,
        dish_id: null,
        title: product.name,
        grams: plan.grams,
        ...nutrientsFor(product, plan.grams),
      },
      uses: { table: 'health_products', id: product.id },
    });
  }
  const quick = plan.write === 'quick' ? plan : { title: '', kcal: 0, grams: null };
  const values = quickEntryValues(quick);
  if (!values.title) return refuse('product');
  if (!Number.isFinite(quick.kcal) || quick.kcal < 0) return refuse('kcal');
  if (values.grams !== null && !gramsOk(values.grams)) return refuse('grams');
  return write({
    table: 'health_food',
    row: { ...base, product_id: null, dish_id: null, ...values },
    uses: null,
  });
}
