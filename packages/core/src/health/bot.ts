// Entries typed to the messenger bot: the decisions of food, water, vitals and workout entries.
// The repository runs the look-ups and writes what these functions plan.

import { builtinProducts, type BuiltinProduct } from '../products/builtin-products';
import { roundTo } from '../round';
import {
  activityKindFromText,
  BOT_TYPE_MET,
  capitalize,
  findActivityType,
  type ActivityInput,
  type ActivityType,
  type BuiltinActivityKind,
} from './activity';
import { botVitalsTime, waterPortionMl, type VitalsRecord } from './body';
import { mealForHour, MEALS, type Meal } from './food';
import { bestNameMatch } from './match';

export interface BotFoodEntry {
  kind: 'food';
  name?: string | null;
  kcal: number | null;
  kcal_estimate?: number | null;
  grams?: number | null;
  meal?: string | null;
}

export interface BotWaterEntry {
  kind: 'water';
  ml: number;
}

export interface BotVitalsEntry {
  kind: 'vitals';
  systolic?: number | null;
  diastolic?: number | null;
  pulse?: number | null;
}

export interface BotActivityEntry {
  kind: 'activity';
  name: string;
  distance_m?: number | null;
  minutes?: number | null;
}

export interface BotLabels {
  /** "Еда" */
  food: string;
  /** "≈ оценка ИИ" */
  aiEstimate: string;
  /** "уточните ккал" */
  needKcal: string;
  /** "г" */
  grams: string;
  meals: Readonly<Record<Meal, string>>;
}

export interface BotHealthContext {
  /** The inbox item id; every row made carries it as `origin_ref`. */
  ref: string;
  date: string;
  /** 12 when the item had none. */
  hour: number;
  time?: string | null;
  labels: BotLabels;
}

export type BotHealthResult =
  | { kind: 'duplicate' }
  | { kind: 'invalid' }
  | { kind: 'food'; title: string; kcal: number; needsKcal: boolean }
  | { kind: 'water'; ml: number }
  | { kind: 'vitals' }
  | { kind: 'activity'; title: string; createdType: boolean };

function isMeal(value: unknown): value is Meal {
  return typeof value === 'string' && (MEALS as readonly string[]).includes(value);
}

function finite(n: unknown): n is number {
  return typeof n === 'number' && Number.isFinite(n);
}

/** The entry's meal, else the meal of the hour. */
export function botMeal(entry: Pick<BotFoodEntry, 'meal'>, hour: number): Meal {
  return isMeal(entry.meal) ? entry.meal : mealForHour(hour);
}

export type OwnFood<D, P> = { dish: D } | { product: P };

/** The user's own food a name means: the best match over dishes then products, normal mode. */
export function ownFoodMatch<D extends { name: string }, P extends { name: string }>(
  name: string,
  dishes: readonly D[],
  products: readonly P[],
): OwnFood<D, P> | null {
  const candidates: OwnFood<D, P>[] = [
    ...dishes.map((dish) => ({ dish })),
    ...products.map((product) => ({ product })),
  ];
  return bestNameMatch(name, candidates, (c) => ('dish' in c ? c.dish.name : c.product.name));
}

/** The built-in product a name means, strict mode. */
export function builtinFoodMatch(name: string): BuiltinProduct | null {
  return bestNameMatch(name, builtinProducts, (p) => p.name, true);
}

/** What the food entry needs looked up: own foods, built-ins and search only without kcal. */
export function botFoodNeedsLookup(entry: BotFoodEntry): boolean {
  return !!entry.name?.trim() && !finite(entry.kcal);
}

export type BotFoodPlan =
  | { write: 'dish'; dishId: string; grams: number }
  | { write: 'product'; productId: string; grams: number }
  | {
      write: 'quick';
      title: string;
      kcal: number;
      grams: number | null;
    };

/**
 * The one entry a food item makes, given what the look-ups found (own dish, else the product
 * chosen from own products, built-ins or search): the dish (grams, else its total, else 300 g),
 * the product (grams, else 100 g), the AI estimate, the typed kcal, or 0 kcal asking for kcal.
 */
export function planBotFood(
  entry: BotFoodEntry,
  labels: BotLabels,
  meal: Meal,
  found: { dish?: { id: string; total_g: number | null } | null; productId?: string | null },
): BotFoodPlan {
  const name = entry.name?.trim() || '';
  const grams = finite(entry.grams) && entry.grams > 0 ? entry.grams : null;
  const kcal = finite(entry.kcal) ? entry.kcal : null;
  if (kcal === null && found.dish) {
    const total = found.dish.total_g !== null && found.dish.total_g > 0 ? found.dish.total_g : null;
    return { write: 'dish', dishId: found.dish.id, grams: grams ?? total ?? 300 };
  }
  if (kcal === null && found.productId) {
    return { write: 'product', productId: found.productId, grams: grams ?? 100 };
  }
  if (kcal === null && finite(entry.kcal_estimate)) {
    const head = name ? capitalize(name) : labels.food;
    return {
      write: 'quick',
      title: `${head} (${labels.aiEstimate})`,
      kcal: roundTo(entry.kcal_estimate),
      grams,
    };
  }
  if (kcal !== null) {
    return {
      write: 'quick',
      title: name ? capitalize(name) : labels.meals[meal],
      kcal: roundTo(kcal),
      grams,
    };
  }
  const amount = grams !== null ? ` ${grams} ${labels.grams}` : '';
  return {
    write: 'quick',
    title: `${name || labels.food}${amount} — ${labels.needKcal}`,
    kcal: 0,
    grams: null,
  };
}

/** A water entry's portion, or none when it is not 1 to 5000 ml. */
export function planBotWater(entry: BotWaterEntry): number | null {
  return waterPortionMl(entry.ml);
}

/** The vitals row of a bot entry: the context's time or the hour ":00"; no note. */
export function planBotVitals(
  entry: BotVitalsEntry,
  ctx: Pick<BotHealthContext, 'date' | 'time' | 'hour' | 'ref'>,
): VitalsRecord & { date: string; time: string; note: null; origin_ref: string } {
  const int = (v: unknown) => (finite(v) ? roundTo(v) : null);
  return {
    date: ctx.date,
    time: botVitalsTime(ctx.time, ctx.hour),
    systolic: int(entry.systolic),
    diastolic: int(entry.diastolic),
    pulse: int(entry.pulse),
    note: null,
    origin_ref: ctx.ref,
  };
}

export type BotActivityPlan =
  | { kind: BuiltinActivityKind; title: string }
  | { kind: 'custom'; type: ActivityType; title: string }
  | { kind: 'new_type'; name: string; met: number; title: string };

/**
 * The workout a name means: run, walk or swim by its start; else an own kind found by name;
 * else a new kind (first letter upper case, MET 5). None for a blank name.
 */
export function planBotActivity(
  entry: BotActivityEntry,
  types: readonly ActivityType[],
): BotActivityPlan | null {
  const name = (entry.name ?? '').trim();
  if (!name) return null;
  const kind = activityKindFromText(name);
  if (kind) return { kind, title: capitalize(name) };
  const type = findActivityType(types, name);
  if (type) return { kind: 'custom', type, title: type.name };
  const title = capitalize(name);
  return { kind: 'new_type', name: title, met: BOT_TYPE_MET, title };
}

/** The workout input of a bot entry once its kind (and own kind's id) is known. */
export function botActivityInput(
  entry: BotActivityEntry,
  ctx: Pick<BotHealthContext, 'date' | 'ref'>,
  kind: BuiltinActivityKind | { customTypeId: string },
): ActivityInput {
  const builtin = typeof kind === 'string';
  return {
    date: ctx.date,
    type: builtin ? kind : 'custom',
    custom_type_id: builtin ? null : kind.customTypeId,
    distance_m: builtin && finite(entry.distance_m) ? roundTo(entry.distance_m) : null,
    duration_sec: finite(entry.minutes) ? roundTo(entry.minutes * 60) : null,
    steps: null,
    swim_style: null,
    intensity: null,
    note: null,
    origin_ref: ctx.ref,
  };
}
