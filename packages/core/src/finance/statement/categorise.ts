// The category of a statement line: the user's rules first, then the bank's category and the
// words of the description, then the kind's "other" category.

import { activeCategoriesOf, categoryMatcher, type FinCategory } from '../categories';
import type { FinKind } from '../money';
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
  return lineCategorizer(rules, categories)(line);
}

/**
 * `lineCategory` for a whole statement: rules and names prepared once, and a line that repeats
 * another's kind, bank category and description (a statement is mostly the same shops) answered
 * from memory.
 */
export function lineCategorizer(
  rules: readonly Pick<FinRule, 'pattern' | 'category_id'>[],
  categories: readonly FinCategory[],
): (line: Pick<StatementLine, 'kind' | 'description' | 'bankCategory'>) => string | null {
  const prepared = rules
    .map((r) => ({ pattern: r.pattern.trim().toLowerCase(), category_id: r.category_id }))
    .filter((r) => r.pattern !== '');
  const perKind = (kind: FinKind) => ({
    usable: new Set(activeCategoriesOf(categories, kind).map((c) => c.id)),
    match: categoryMatcher(categories, kind),
    other:
      categories.find(
        (c) => c.kind === kind && !c.deleted_at && OTHER_NAMES.has(c.name.trim().toLowerCase()),
      )?.id ?? null,
  });
  const kinds = { expense: perKind('expense'), income: perKind('income') };
  const memo = new Map<string, string | null>();
  return (line) => {
    const key = `${line.kind}\u0000${line.bankCategory ?? ''}\u0000${line.description}`;
    const known = memo.get(key);
    if (known !== undefined) return known;
    const { usable, match, other } = kinds[line.kind];
    const text = line.description.toLowerCase();
    // The first matching rule decides, but only with a category that can take the line.
    const ruled = prepared.find((r) => text.includes(r.pattern))?.category_id;
    const id =
      ruled && usable.has(ruled)
        ? ruled
        : (match([line.bankCategory ?? '', ...descriptionWords(line.description)])?.id ?? other);
    memo.set(key, id);
    return id;
  };
}
