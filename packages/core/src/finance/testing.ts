// Shared test data: the built-in categories as stored rows, plus a few subcategories.

import { DEFAULT_FIN_CATEGORIES, defaultCategoryId, type FinCategory } from './categories';

export function defaultCategoryRows(): FinCategory[] {
  return DEFAULT_FIN_CATEGORIES.map((c, i) => ({
    id: defaultCategoryId(i),
    kind: c.kind,
    parent_id: null,
    name: c.name,
    icon: c.icon,
    color: null,
    sort: i,
    archived: false,
    deleted_at: null,
  }));
}

export function category(
  fields: Partial<FinCategory> & Pick<FinCategory, 'id' | 'name'>,
): FinCategory {
  return {
    kind: 'expense',
    parent_id: null,
    icon: null,
    color: null,
    sort: 999,
    archived: false,
    deleted_at: null,
    ...fields,
  };
}
