// The built-in product base as the interface holds it in memory (matching of bot text and
// translated names). The same JSON file generates migrations 0004 and 0005, so the rows in the
// database and these rows are one source.
import data from './builtin-products.json';

export interface BuiltinProduct {
  /** `b0001` … `b0161`, the id of the row in `health_products`. */
  id: string;
  /** Russian name, as stored. */
  name: string;
  kcal_100: number;
  protein_100: number | null;
  fat_100: number | null;
  carbs_100: number | null;
  portion_g: number | null;
  portion_name: string | null;
  source_ref: string;
  fdc_id: number | null;
  /** A typical dish without a direct USDA counterpart; values are approximate. */
  approx: boolean;
}

export interface ProductNameTranslation {
  en: string;
  pl: string;
  de: string;
}

interface ProductRecord extends Omit<BuiltinProduct, 'approx'> {
  approx: number;
  translations: ProductNameTranslation;
}

const records: readonly ProductRecord[] = data;

export const builtinProducts: readonly BuiltinProduct[] = records.map((r) => ({
  id: r.id,
  name: r.name,
  kcal_100: r.kcal_100,
  protein_100: r.protein_100,
  fat_100: r.fat_100,
  carbs_100: r.carbs_100,
  portion_g: r.portion_g,
  portion_name: r.portion_name,
  source_ref: r.source_ref,
  fdc_id: r.fdc_id,
  approx: r.approx === 1,
}));

/** Built-in product id → its English, Polish and German name. */
export const productNameTranslations: Readonly<Record<string, ProductNameTranslation>> =
  Object.fromEntries(records.map((r) => [r.id, r.translations]));
