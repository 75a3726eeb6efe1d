// Product search: the SQL prefilter's parameters, the word-prefix filter, and presentation of
// built-in products in the interface language (names stored in Russian).

import type { Language } from '../format/language';
import { productNameTranslations, builtinProducts } from '../products/builtin-products';
import { normalizeText, wordPrefixMatch } from '../text';

export const SEARCH_LIMIT = 30;
/** How many rows a search in another language reads before filtering by the translated names. */
export const LOCALIZED_SEARCH_READ = 2000;

/**
 * The normalised query and the parameters of the prefilter `? = '' OR name_search LIKE ? OR
 * name_search LIKE ?`: its first word at the start of the name or of any later word. In another
 * interface language the word is empty, so every non-archived row is read.
 */
export function productSearchParams(
  query: string,
  localized = false,
): { q: string; params: [string, string, string] } {
  const q = normalizeText(query);
  const w = localized ? '' : (q.split(' ')[0] ?? '');
  return { q, params: [w, `${w}%`, `% ${w}%`] };
}

/** Rows (already in query order) whose name passes the word-prefix match, the first `limit`. */
export function filterProducts<T>(
  rows: readonly T[],
  q: string,
  nameOf: (row: T) => string,
  limit = SEARCH_LIMIT,
): T[] {
  const out: T[] = [];
  for (const r of rows) {
    if (out.length >= limit) break;
    if (wordPrefixMatch(nameOf(r), q)) out.push(r);
  }
  return out;
}

/** Translates a built-in product's name by id and a portion name; identity in Russian. */
export interface ProductTranslator {
  productName(id: string, russianName: string): string;
  portionName(russianName: string): string;
}

/**
 * The translator for a language: product names from the built-in base's own table, portion
 * names through the interface's lookup, passed in.
 */
export function productTranslator(
  language: Language,
  portionName: (name: string, language: Language) => string,
): ProductTranslator {
  return {
    productName: (id, name) =>
      language === 'ru' ? name : (productNameTranslations[id]?.[language] ?? name),
    portionName: (name) => (language === 'ru' ? name : portionName(name, language)),
  };
}

/** A built-in row with its name and portion translated; user rows as they are. */
export function localizeProduct<
  T extends { id: string; source: string; name: string; portion_name: string | null },
>(product: T, t: ProductTranslator): T {
  if (product.source !== 'builtin') return product;
  return {
    ...product,
    name: t.productName(product.id, product.name),
    portion_name: product.portion_name === null ? null : t.portionName(product.portion_name),
  };
}

const builtinIdByName = new Map(builtinProducts.map((p) => [p.name, p.id]));

/** A stored title equal to a built-in product's Russian name is shown translated. */
export function localizeFoodTitle(title: string, t: ProductTranslator): string {
  const id = builtinIdByName.get(title);
  return id ? t.productName(id, title) : title;
}

/**
 * Search in another interface language over rows read with an empty word: each presented
 * through the translator, kept when its normalised localised name matches, the first 30.
 */
export function searchLocalized<
  T extends { id: string; source: string; name: string; portion_name: string | null },
>(rows: readonly T[], query: string, t: ProductTranslator, limit = SEARCH_LIMIT): T[] {
  const q = normalizeText(query);
  return filterProducts(
    rows.map((r) => localizeProduct(r, t)),
    q,
    (r) => normalizeText(r.name),
    limit,
  );
}
