// Money entries typed to the messenger bot, turned into a transaction row (or refused).

import { categoryMatcher, matchCategory, type FinCategory } from './categories';
import { isCurrency, parseAmount, type Currency, type FinKind } from './money';

export interface BotMoneyEntry {
  kind: FinKind;
  amount: string;
  currency?: string | null;
  comment?: string | null;
}

export interface BotMoneyContext {
  /** The inbox item id: the new row's `origin_ref`. */
  ref: string;
  date: string;
  mainCurrency: Currency;
}

export interface BotTransactionRow {
  kind: FinKind;
  amount_minor: number;
  currency: Currency;
  date: string;
  category_id: string;
  account_id: null;
  source: null;
  comment: string | null;
  origin: 'bot';
  origin_ref: string;
}

export type BotMoneyResult =
  | { kind: 'invalid' }
  | {
      kind: FinKind;
      row: BotTransactionRow;
      /** The category's stored name. */
      category: string;
      amountMinor: number;
      currency: Currency;
    };

/** The category of a kind the words point to (many entries: `categoryFinder`). */
export type CategoryFinder = (kind: FinKind, words: readonly string[]) => FinCategory | null;

/** A finder over the categories that normalises their names once, not per entry. */
export function categoryFinder(categories: readonly FinCategory[]): CategoryFinder {
  const byKind = new Map<FinKind, (words: readonly string[]) => FinCategory | null>();
  return (kind, words) => {
    let match = byKind.get(kind);
    if (!match) byKind.set(kind, (match = categoryMatcher(categories, kind)));
    return match(words);
  };
}

/**
 * The transaction a bot expense or income makes: the entry's currency or the main one, the
 * amount above 0, the category matched from the comment's words (categories as stored, the
 * defaults already ensured).
 */
export function applyBotMoneyEntry(
  entry: BotMoneyEntry,
  context: BotMoneyContext,
  categories: readonly FinCategory[] | CategoryFinder,
): BotMoneyResult {
  // An unknown currency code is taken as absent rather than stored as an unknown currency.
  const currency = isCurrency(entry.currency) ? entry.currency : context.mainCurrency;
  const parsed = parseAmount(String(entry.amount ?? ''), currency);
  if (!parsed.ok || parsed.minor <= 0) return { kind: 'invalid' };
  const comment = entry.comment?.trim() ? entry.comment : null;
  const words = comment ? comment.split(/\s+/).filter(Boolean) : [];
  const category =
    typeof categories === 'function'
      ? categories(entry.kind, words)
      : matchCategory(categories, entry.kind, words);
  if (!category) return { kind: 'invalid' };
  return {
    kind: entry.kind,
    row: {
      kind: entry.kind,
      amount_minor: parsed.minor,
      currency,
      date: context.date,
      category_id: category.id,
      account_id: null,
      source: null,
      comment,
      origin: 'bot',
      origin_ref: context.ref,
    },
    category: category.name,
    amountMinor: parsed.minor,
    currency,
  };
}
