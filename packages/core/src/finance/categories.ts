// The two-level category tree ("статьи"), the built-in categories and the matcher that turns
// words (a bot comment, a statement line) into a category.

import { normalizeText } from '../text';
import type { FinKind } from './money';

export interface FinCategory {
  id: string;
  kind: FinKind;
  parent_id: string | null;
  name: string;
  icon: string | null;
  color: string | null;
  sort: number;
  archived: boolean;
  deleted_at?: string | null;
}

export interface DefaultCategory {
  kind: FinKind;
  name: string;
  icon: string;
}

/** Stored in Russian; the id is "def-cat-" + index and `sort` the index. */
export const DEFAULT_FIN_CATEGORIES: readonly DefaultCategory[] = Object.freeze([
  { kind: 'expense', name: 'Жильё', icon: 'house' },
  { kind: 'expense', name: 'Продукты', icon: 'shopping-cart' },
  { kind: 'expense', name: 'Кафе', icon: 'coffee' },
  { kind: 'expense', name: 'Транспорт', icon: 'bus' },
  { kind: 'expense', name: 'Связь', icon: 'smartphone' },
  { kind: 'expense', name: 'Здоровье', icon: 'heart-pulse' },
  { kind: 'expense', name: 'Спорт', icon: 'dumbbell' },
  { kind: 'expense', name: 'Одежда', icon: 'shirt' },
  { kind: 'expense', name: 'Образование', icon: 'graduation-cap' },
  { kind: 'expense', name: 'Развлечения', icon: 'party-popper' },
  { kind: 'expense', name: 'Подарки', icon: 'gift' },
  { kind: 'expense', name: 'Кредиты', icon: 'landmark' },
  { kind: 'expense', name: 'Прочее', icon: 'circle-ellipsis' },
  { kind: 'income', name: 'Зарплата', icon: 'briefcase' },
  { kind: 'income', name: 'Фриланс', icon: 'laptop' },
  { kind: 'income', name: 'Бизнес', icon: 'building-2' },
  { kind: 'income', name: 'Инвестиции', icon: 'trending-up' },
  { kind: 'income', name: 'Подарки', icon: 'gift' },
  { kind: 'income', name: 'Прочее', icon: 'circle-ellipsis' },
] as const);

export const defaultCategoryId = (index: number): string => `def-cat-${index}`;

export const DEFAULT_ACCOUNT_ID = 'def-acc-main';
export const DEFAULT_ACCOUNT_NAME = 'Основной';

/** The colours the category dialog offers besides none. */
export const CATEGORY_COLORS: readonly string[] = [
  '#2a78d6',
  '#eb6834',
  '#1baf7a',
  '#eda100',
  '#e87ba4',
  '#008300',
  '#6250d6',
  '#e34948',
];

/** `sort` of a category the user creates. */
export const NEW_CATEGORY_SORT = 999;

/** Normalised word patterns → the canonical category name they point to; first hit wins. */
export const CATEGORY_KEYWORDS: readonly (readonly [RegExp, string])[] = [
  [
    /^(такси|метро|автобус|бензин|топливо|азс|парковк|проезд|каршеринг|электричк|транспорт)/,
    'транспорт',
  ],
  [/^(кофе|ресторан|обед|ужин|завтрак|доставк|пицц|бар|фастфуд|кафе)/, 'кафе'],
  [/^(магазин|супермаркет|еда|продукт)/, 'продукты'],
  [/^(аптек|лекарств|врач|анализ|стоматолог)/, 'здоровье'],
  [/^(квартир|аренд|коммуналк|жкх|свет|газ)/, 'жилье'],
  [/^(телефон|интернет|мобильн|телеком)/, 'связь'],
  [/^(зал|фитнес|абонемент|бассейн|тренер)/, 'спорт'],
  [/^(кино|театр|концерт|игр|подписк)/, 'развлечения'],
  [/^(курс|книг|учёб|учеб|школ)/, 'образование'],
  [/^(одежд|обув|куртк)/, 'одежда'],
  [/^(подар)/, 'подарки'],
  [/^(кредит|ипотек|рассрочк)/, 'кредиты'],
  [/^(зарплат|зп|аванс|оклад)/, 'зарплата'],
  [/^(заказ|клиент|проект)/, 'фриланс'],
  [/^(дивиденд|купон|вклад|процент)/, 'инвестиции'],
];

type Matchable = Pick<FinCategory, 'id' | 'kind' | 'name' | 'archived'> & {
  deleted_at?: string | null;
};

/** Categories of the kind that can be chosen: neither archived nor deleted, in given order. */
export function activeCategoriesOf<C extends Matchable>(
  categories: readonly C[],
  kind: FinKind,
): C[] {
  return categories.filter((c) => c.kind === kind && !c.archived && !c.deleted_at);
}

/**
 * The category the words point to. Per word (normalised, 3 characters or more): an equal name,
 * else a name that starts with the word or is its start, else the keyword table's name. No word
 * decides: "Прочее", else the first candidate, else null.
 */
export function matchCategory<C extends Matchable>(
  categories: readonly C[],
  kind: FinKind,
  words: readonly string[],
): C | null {
  return categoryMatcher(categories, kind)(words);
}

/** `matchCategory` for many lookups: the names are normalised once. */
export function categoryMatcher<C extends Matchable>(
  categories: readonly C[],
  kind: FinKind,
): (words: readonly string[]) => C | null {
  const candidates = activeCategoriesOf(categories, kind).map((c) => ({
    c,
    name: normalizeText(c.name),
  }));
  const fallback = candidates.find((x) => x.name === 'прочее')?.c ?? candidates[0]?.c ?? null;
  return (words) => {
    for (const word of words) {
      const w = normalizeText(word);
      if (w.length < 3) continue;
      const equal = candidates.find((x) => x.name === w);
      if (equal) return equal.c;
      const prefix = candidates.find((x) => x.name.startsWith(w) || w.startsWith(x.name));
      if (prefix) return prefix.c;
      const keyword = CATEGORY_KEYWORDS.find(([pattern]) => pattern.test(w));
      if (keyword) {
        const named = candidates.find((x) => x.name === keyword[1]);
        if (named) return named.c;
      }
    }
    return fallback;
  };
}

/** Maps each category to its top-level parent (a top-level category maps to itself). */
export function parentMapping(
  categories: readonly Pick<FinCategory, 'id' | 'parent_id'>[],
): (categoryId: string) => string {
  const parent = new Map(categories.map((c) => [c.id, c.parent_id]));
  return (id) => parent.get(id) ?? id;
}

/** The category and its direct subcategories (deleted ones left out). */
export function withSubcategories(
  categories: readonly Pick<FinCategory, 'id' | 'parent_id' | 'deleted_at'>[],
  id: string,
): string[] {
  return [id, ...categories.filter((c) => c.parent_id === id && !c.deleted_at).map((c) => c.id)];
}

/** "Parent › Child" for a subcategory, the bare name otherwise. */
export function categoryLabel(
  category: Pick<FinCategory, 'name' | 'parent_id'>,
  byId: ReadonlyMap<string, Pick<FinCategory, 'name'>>,
  nameOf: (name: string) => string = (n) => n,
): string {
  const parent = category.parent_id ? byId.get(category.parent_id) : undefined;
  return parent ? `${nameOf(parent.name)} › ${nameOf(category.name)}` : nameOf(category.name);
}

export interface CategoryChoice<C> {
  category: C;
  recent: boolean;
}

/**
 * The entry form's category list for a kind: the recently used ones first (in their order),
 * then the rest by label in Russian collation.
 */
export function categoryChoices<C extends FinCategory>(
  categories: readonly C[],
  kind: FinKind,
  recentIds: readonly string[],
  label: (c: C) => string,
): CategoryChoice<C>[] {
  const pool = activeCategoriesOf(categories, kind);
  const byId = new Map(pool.map((c) => [c.id, c]));
  const recent = recentIds.flatMap((id) => {
    const c = byId.get(id);
    return c ? [c] : [];
  });
  const recentSet = new Set(recent.map((c) => c.id));
  const collator = new Intl.Collator('ru');
  const rest = pool
    .filter((c) => !recentSet.has(c.id))
    .map((c) => ({ c, l: label(c) }))
    .sort((a, b) => collator.compare(a.l, b.l))
    .map((x) => x.c);
  return [
    ...recent.map((category) => ({ category, recent: true })),
    ...rest.map((category) => ({ category, recent: false })),
  ];
}

export interface CategoryTreeNode<C> {
  category: C;
  children: C[];
}

/** Top-level categories of a kind by `sort`, each with its subcategories (deleted left out). */
export function categoryTree<C extends FinCategory>(
  categories: readonly C[],
  kind: FinKind,
): CategoryTreeNode<C>[] {
  const live = categories
    .filter((c) => c.kind === kind && !c.deleted_at)
    .sort((a, b) => a.sort - b.sort);
  const ids = new Set(live.map((c) => c.id));
  // A child whose parent is gone is shown at the top level rather than lost.
  const tops = live.filter((c) => !c.parent_id || !ids.has(c.parent_id));
  return tops.map((category) => ({
    category,
    children: live.filter((c) => c.parent_id === category.id),
  }));
}

/**
 * The categories a deleted category's transactions may move to: non-archived, non-deleted, the
 * same kind, neither itself nor one of its subcategories.
 */
export function moveTargets<C extends FinCategory>(categories: readonly C[], id: string): C[] {
  const self = categories.find((c) => c.id === id);
  if (!self) return [];
  return activeCategoriesOf(categories, self.kind).filter((c) => c.id !== id && c.parent_id !== id);
}

/** Possible parents in the category dialog: non-archived top-level ones of the kind, not itself. */
export function parentChoices<C extends FinCategory>(
  categories: readonly C[],
  kind: FinKind,
  selfId: string | null,
): C[] {
  return activeCategoriesOf(categories, kind).filter((c) => !c.parent_id && c.id !== selfId);
}
