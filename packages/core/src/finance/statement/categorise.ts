// The category of a statement line: the user's rules first, then the bank's category and the
// words of the description, then the kind's "other" category.

import { activeCategoriesOf, matchCategory, type FinCategory } from '../categories';
import type { StatementLine } from './lines';

export interface FinRule {
  id: string;
  pattern: string;
  category_id: string;
}

/** The category of the first rule (in the given creation order) whose pattern the description contains. */
export function matchRule(
  rules: readonly Pick<FinRule, 'pattern' | 'category_id'>[],
  description: string,
): string | null {
  const text = description.toLowerCase();
  for (const rule of rules) {
    const pattern = rule.pattern.trim().toLowerCase();
    if (pattern && text.includes(pattern)) return rule.category_id;
  }
  return null;
}

const DESCRIPTION_SEPARATORS = /[\s,.;:/«»()"-]+/u;

/** The description's words: split at white space and , . ; : / « » ( ) - ", empty pieces dropped. */
export function descriptionWords(description: string): string[] {
  return description.split(DESCRIPTION_SEPARATORS).filter((w) => w.length > 0);
}

const OTHER_NAMES = new Set(['прочее', 'other', 'inne']);

/** The category id for a line, or null when the line cannot be placed (it is not imported). */
export function lineCategory(
  line: Pick<StatementLine, 'kind' | 'description' | 'bankCategory'>,
  rules: readonly Pick<FinRule, 'pattern' | 'category_id'>[],
  categories: readonly FinCategory[],
): string | null {
  const usable = activeCategoriesOf(categories, line.kind);
  // The first matching rule decides, but only with a category that can take the line.
  const ruled = matchRule(rules, line.description);
  if (ruled && usable.some((c) => c.id === ruled)) return ruled;
  const matched = matchCategory(categories, line.kind, [
    line.bankCategory ?? '',
    ...descriptionWords(line.description),
  ]);
  if (matched) return matched.id;
  const other = categories.find(
    (c) => c.kind === line.kind && !c.deleted_at && OTHER_NAMES.has(c.name.trim().toLowerCase()),
  );
  return other?.id ?? null;
}
