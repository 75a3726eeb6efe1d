// Food log arithmetic: values from per-100 g figures, dishes, quick entries, edits of grams,
// meals and day totals. Every entry is a snapshot computed once, when it is logged.

import { roundTo } from '../round';
import { normalizeText } from '../text';
import { parseDecimal } from './profile';

export const MEALS = ['breakfast', 'lunch', 'dinner', 'snack'] as const;
export type Meal = (typeof MEALS)[number];

/** The add and edit forms refuse more than this in one entry. */
export const MAX_ENTRY_GRAMS = 3000;

export interface Per100 {
  kcal_100: number;
  protein_100: number | null;
  fat_100: number | null;
  carbs_100: number | null;
}

export interface Nutrients {
  kcal: number;
  protein: number | null;
  fat: number | null;
  carbs: number | null;
}

export interface Product extends Per100 {
  id: string;
  source: 'builtin' | 'user';
  name: string;
  name_search: string;
  portion_g: number | null;
  portion_name: string | null;
  source_ref: string | null;
  uses: number;
  archived: boolean;
  approx: boolean;
  fdc_id: number | null;
  created_at: string | null;
  updated_at: string | null;
}

export interface DishItem {
  product_id: string;
  grams: number;
}

export interface Dish {
  id: string;
  name: string;
  name_search: string;
  total_g: number | null;
  uses: number;
  archived: boolean;
  /** Items with their product's per-100 values. */
  items: (DishItem & { product: (Per100 & { name: string }) | null })[];
}

export interface FoodEntry extends Nutrients {
  id: string;
  date: string;
  meal: Meal | null;
  product_id: string | null;
  dish_id: string | null;
  title: string;
  grams: number | null;
  origin_ref: string | null;
  created_at: string;
  updated_at: string;
}

const macro = (v: number | null, grams: number) =>
  v === null ? null : roundTo((v * grams) / 100, 1);

/** kcal = round(kcal_100 × g ÷ 100); each macro likewise to one decimal, NULL staying NULL. */
export function nutrientsFor(per100: Per100, grams: number): Nutrients {
  return {
    kcal: roundTo((per100.kcal_100 * grams) / 100),
    protein: macro(per100.protein_100, grams),
    fat: macro(per100.fat_100, grams),
    carbs: macro(per100.carbs_100, grams),
  };
}

/**
 * Per-100 g values of a dish over its cooked weight (`total_g` when above 0, else the sum of
 * the items); an unknown macro counts as 0. A dish that loses weight cooking is denser.
 */
export function dishNutrients(dish: Pick<Dish, 'total_g' | 'items'>): {
  kcal_100: number;
  protein_100: number;
  fat_100: number;
  carbs_100: number;
} {
  const n = dish.items.reduce((s, i) => s + i.grams, 0);
  const r = dish.total_g !== null && dish.total_g > 0 ? dish.total_g : n;
  const zero = { kcal_100: 0, protein_100: 0, fat_100: 0, carbs_100: 0 };
  if (!(r > 0)) return zero;
  const per100 = (key: keyof Per100) => {
    const sum = dish.items.reduce((s, i) => s + ((i.product?.[key] ?? 0) * i.grams) / 100, 0);
    return roundTo((sum / r) * 100, 1);
  };
  return {
    kcal_100: per100('kcal_100'),
    protein_100: per100('protein_100'),
    fat_100: per100('fat_100'),
    carbs_100: per100('carbs_100'),
  };
}

/** Meal of an entry that names none: before 11 breakfast, 16 lunch, 21 dinner, else snack. */
export function mealForHour(hour: number): Meal {
  if (hour < 11) return 'breakfast';
  if (hour < 16) return 'lunch';
  if (hour < 21) return 'dinner';
  return 'snack';
}

/** An entry's title from a product: the given title trimmed, else the product name. */
export function productEntryTitle(title: string | null | undefined, productName: string): string {
  return title?.trim() || productName;
}

export interface QuickFood {
  title: string;
  kcal: number;
  grams?: number | null;
  protein?: number | null;
  fat?: number | null;
  carbs?: number | null;
}

/** A quick entry's stored values: title trimmed, kcal rounded, the rest as given or NULL. */
export function quickEntryValues(
  q: QuickFood,
): Nutrients & { title: string; grams: number | null } {
  return {
    title: q.title.trim(),
    grams: q.grams ?? null,
    kcal: roundTo(q.kcal),
    protein: q.protein ?? null,
    fat: q.fat ?? null,
    carbs: q.carbs ?? null,
  };
}

/**
 * The product "Сохранить как продукт" makes of a quick entry: per 100 g of the grams when given
 * (else of 100 g), one decimal; a portion of those grams named "порция".
 */
export function productFromQuick(q: QuickFood): Per100 & {
  name: string;
  portion_g: number | null;
  portion_name: string | null;
} {
  const hasGrams = q.grams !== null && q.grams !== undefined && q.grams > 0;
  const g = hasGrams ? (q.grams as number) : 100;
  const per = (v: number | null | undefined) =>
    v === null || v === undefined ? null : roundTo((v / g) * 100, 1);
  return {
    name: q.title.trim(),
    kcal_100: roundTo((q.kcal / g) * 100, 1),
    protein_100: per(q.protein),
    fat_100: per(q.fat),
    carbs_100: per(q.carbs),
    portion_g: hasGrams ? g : null,
    portion_name: hasGrams ? 'порция' : null,
  };
}

/**
 * An edited entry: both old and new grams above 0 → every value scaled by new ÷ old; otherwise
 * the grams as passed and the typed kcal, macros kept. The meal is always written.
 */
export function rescaleEntry(
  entry: Pick<FoodEntry, 'grams' | 'kcal' | 'protein' | 'fat' | 'carbs'>,
  change: { meal: Meal | null; grams: number | null; kcal: number },
): Nutrients & { meal: Meal | null; grams: number | null } {
  const oldG = entry.grams ?? 0;
  const newG = change.grams ?? 0;
  if (oldG > 0 && newG > 0) {
    const ratio = newG / oldG;
    const scale = (v: number | null) => (v === null ? null : roundTo(v * ratio, 1));
    return {
      meal: change.meal,
      grams: newG,
      kcal: roundTo(entry.kcal * ratio),
      protein: scale(entry.protein),
      fat: scale(entry.fat),
      carbs: scale(entry.carbs),
    };
  }
  return {
    meal: change.meal,
    grams: change.grams,
    kcal: roundTo(change.kcal),
    protein: entry.protein,
    fat: entry.fat,
    carbs: entry.carbs,
  };
}

export type GramsCode = 'invalid' | 'too_many';

/** Grams typed in the add or edit form: above 0 and at most 3000. */
export function parseGrams(
  text: string,
): { ok: true; grams: number } | { ok: false; code: GramsCode } {
  const g = parseDecimal(text);
  if (g === null || !(g > 0)) return { ok: false, code: 'invalid' };
  if (g > MAX_ENTRY_GRAMS) return { ok: false, code: 'too_many' };
  return { ok: true, grams: g };
}

export type QuickFormCode = 'title_required' | 'kcal_required' | 'invalid' | 'too_many';

/** The quick-entry form: a title and a number of kcal (0 or more); optional grams and macros. */
export function parseQuickForm(form: {
  title: string;
  kcal: string;
  grams: string;
  protein?: string;
  fat?: string;
  carbs?: string;
}): { ok: true; food: QuickFood } | { ok: false; code: QuickFormCode } {
  if (!normalizeText(form.title)) return { ok: false, code: 'title_required' };
  const kcal = parseDecimal(form.kcal);
  if (kcal === null) return { ok: false, code: 'kcal_required' };
  if (kcal < 0) return { ok: false, code: 'invalid' };
  let grams: number | null = null;
  if (form.grams.trim()) {
    const g = parseGrams(form.grams);
    if (!g.ok) return g;
    grams = g.grams;
  }
  const macros: (number | null)[] = [];
  for (const text of [form.protein, form.fat, form.carbs]) {
    const v = text?.trim() ? parseDecimal(text) : null;
    if (text?.trim() && (v === null || v < 0)) return { ok: false, code: 'invalid' };
    macros.push(v);
  }
  const [protein = null, fat = null, carbs = null] = macros;
  return { ok: true, food: { title: form.title.trim(), kcal, grams, protein, fat, carbs } };
}

export type ProductFormCode = 'name_required' | 'kcal_required' | 'invalid';

/** The product dialog (per 100 g): a name and kcal ≥ 0; macros optional and not negative. */
export function parseProductForm(form: {
  name: string;
  kcal: string;
  protein: string;
  fat: string;
  carbs: string;
}): { ok: true; product: Per100 & { name: string } } | { ok: false; code: ProductFormCode } {
  if (!normalizeText(form.name)) return { ok: false, code: 'name_required' };
  const kcal = parseDecimal(form.kcal);
  if (kcal === null) return { ok: false, code: 'kcal_required' };
  const values = [kcal, ...[form.protein, form.fat, form.carbs].map((t) => parseDecimal(t))];
  const typedBad = [form.protein, form.fat, form.carbs].some(
    (t) => t.trim() !== '' && parseDecimal(t) === null,
  );
  if (typedBad || values.some((v) => v !== null && v < 0)) return { ok: false, code: 'invalid' };
  const [, protein = null, fat = null, carbs = null] = values;
  return {
    ok: true,
    product: {
      name: form.name.trim(),
      kcal_100: kcal,
      protein_100: protein,
      fat_100: fat,
      carbs_100: carbs,
    },
  };
}

export type DishFormCode = 'name_required' | 'items_required' | 'grams_required';

/** The dish dialog: a name, at least one ingredient, grams above 0 on every one. */
export function dishFormError(form: {
  name: string;
  items: readonly { grams: number | null }[];
}): DishFormCode | null {
  if (!normalizeText(form.name)) return 'name_required';
  if (form.items.length === 0) return 'items_required';
  if (form.items.some((i) => i.grams === null || !(i.grams > 0))) return 'grams_required';
  return null;
}

export interface DayTotals {
  kcal: number;
  protein: number;
  fat: number;
  carbs: number;
}

/** Sums of the entries (unknown macros count as 0). */
export function foodTotals(entries: readonly Nutrients[]): DayTotals {
  return entries.reduce<DayTotals>(
    (t, e) => ({
      kcal: t.kcal + e.kcal,
      protein: t.protein + (e.protein ?? 0),
      fat: t.fat + (e.fat ?? 0),
      carbs: t.carbs + (e.carbs ?? 0),
    }),
    { kcal: 0, protein: 0, fat: 0, carbs: 0 },
  );
}

/** The day's entries by meal in meal order, each with its kcal total. */
export function entriesByMeal<T extends Pick<FoodEntry, 'meal' | 'kcal'>>(
  entries: readonly T[],
): { meal: Meal; kcal: number; entries: T[] }[] {
  return MEALS.map((meal) => {
    const list = entries.filter((e) => (e.meal ?? 'snack') === meal);
    return { meal, kcal: list.reduce((s, e) => s + e.kcal, 0), entries: list };
  });
}

/** Eaten by day and burned by day merged by date, ascending; missing sides are 0. */
export function mergeKcalByDay(
  eaten: readonly { date: string; kcal: number }[],
  burned: readonly { date: string; kcal: number }[],
): { date: string; eaten: number; burned: number }[] {
  const days = new Map<string, { date: string; eaten: number; burned: number }>();
  const at = (date: string) => {
    let d = days.get(date);
    if (!d) days.set(date, (d = { date, eaten: 0, burned: 0 }));
    return d;
  };
  for (const e of eaten) at(e.date).eaten += e.kcal ?? 0;
  for (const b of burned) at(b.date).burned += b.kcal ?? 0;
  return [...days.values()].sort((a, b) => (a.date < b.date ? -1 : 1));
}

/**
 * The own foods the bot may use: non-archived dishes then user products, each with kcal per
 * 100 g to one decimal and a portion; items without a finite kcal from 0 to 1000 are dropped.
 */
export function ownFoodsPayload(
  dishes: readonly Pick<Dish, 'name' | 'total_g' | 'items' | 'archived'>[],
  products: readonly Pick<Product, 'name' | 'kcal_100' | 'portion_g' | 'archived' | 'source'>[],
): { items: { name: string; kcal_100: number; portion_g: number | null }[] } {
  const items = [
    ...dishes
      .filter((d) => !d.archived)
      .map((d) => ({
        name: d.name,
        kcal_100: roundTo(dishNutrients(d).kcal_100, 1),
        portion_g: d.total_g !== null && d.total_g > 0 ? d.total_g : null,
      })),
    ...products
      .filter((p) => !p.archived && p.source === 'user')
      .map((p) => ({
        name: p.name,
        kcal_100: p.kcal_100,
        portion_g: p.portion_g !== null && p.portion_g > 0 ? p.portion_g : null,
      })),
  ].filter((i) => Number.isFinite(i.kcal_100) && i.kcal_100 >= 0 && i.kcal_100 <= 1000);
  return { items };
}
