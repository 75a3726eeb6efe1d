// What an import of the read lines will do: which lines are new, which were imported before
// (deleted ones included), and which cannot be imported and why. The repository writes the new
// ones in one transaction.

import type { FinCategory } from '../categories';
import { toMinor, type Currency } from '../money';
import { lineCategorizer, type FinRule } from './categorise';
import { importKey } from './key';
import type { LineProblem, ReadLine, RejectedRow } from './lines';

export type ImportProblem =
  | LineProblem
  /** The amount rounds to 0 minor units of its currency. */
  | 'zero_minor'
  /** No category of the line's kind exists. */
  | 'no_category';

export interface PlannedLine {
  line: ReadLine;
  key: string;
  category_id: string;
  currency: Currency;
  amount_minor: number;
}

export interface ImportPlan {
  /** New lines in file order, one per key. */
  add: PlannedLine[];
  /** Lines whose key exists already (or came earlier in the same file). */
  duplicates: { line: ReadLine; key: string }[];
  rejected: { row: number; reason: ImportProblem }[];
}

export interface ImportPlanInput {
  lines: readonly ReadLine[];
  rejected?: readonly RejectedRow[];
  rules: readonly Pick<FinRule, 'pattern' | 'category_id'>[];
  categories: readonly FinCategory[];
  /** Keys already in `fin_transactions.origin_ref`, deleted rows included. */
  existingKeys: ReadonlySet<string>;
  mainCurrency: Currency;
}

export function planImport(input: ImportPlanInput): ImportPlan {
  const plan: ImportPlan = { add: [], duplicates: [], rejected: [...(input.rejected ?? [])] };
  const seen = new Set<string>();
  const categoryOf = lineCategorizer(input.rules, input.categories);
  for (const line of input.lines) {
    const category_id = categoryOf(line);
    if (!category_id) {
      plan.rejected.push({ row: line.row, reason: 'no_category' });
      continue;
    }
    const key = importKey(line);
    if (input.existingKeys.has(key) || seen.has(key)) {
      plan.duplicates.push({ line, key });
      continue;
    }
    const currency = line.currency ?? input.mainCurrency;
    const amount_minor = toMinor(line.amount, currency);
    if (!Number.isSafeInteger(amount_minor) || amount_minor <= 0) {
      plan.rejected.push({ row: line.row, reason: amount_minor > 0 ? 'bad_amount' : 'zero_minor' });
      continue;
    }
    seen.add(key);
    plan.add.push({ line, key, category_id, currency, amount_minor });
  }
  plan.rejected.sort((a, b) => a.row - b.row);
  return plan;
}
