// Texts of finance values: amount errors, category names in the interface language, signed
// amounts, and the amount check every money form shares.

import {
  categoryLabel,
  formatMoney,
  parseAmount,
  type Currency,
  type FinCategory,
  type FinKind,
} from '@core/finance';
import type { TranslateFn } from '../../i18n';

/** The typed amount in minor units when it is valid and above 0, else the message to show. */
export function checkAmount(
  t: TranslateFn,
  text: string,
  currency: Currency,
): { minor: number; error: null } | { minor: null; error: string } {
  const parsed = parseAmount(text, currency);
  if (parsed.ok) {
    return parsed.minor > 0
      ? { minor: parsed.minor, error: null }
      : { minor: null, error: t('finance.badAmount') };
  }
  if (parsed.error === 'too_many_decimals') {
    return { minor: null, error: t('finance.amountError.tooManyDecimals', { text: text.trim() }) };
  }
  if (parsed.error === 'too_large') {
    return { minor: null, error: t('finance.amountError.tooLarge', { text: text.trim() }) };
  }
  return { minor: null, error: t('finance.badAmount') };
}

/** "+ 1 500,00 ₽" / "− 1 500,00 ₽". */
export function signedMoney(kind: FinKind, minor: number, currency: Currency): string {
  return `${kind === 'income' ? '+' : '−'}${formatMoney(minor, currency)}`;
}

/** A category's shown name ("Parent › Child" for a subcategory), built-in names translated. */
export function categoryText(
  category: FinCategory | undefined,
  byId: ReadonlyMap<string, FinCategory>,
  nameOf: (name: string) => string,
): string {
  return category ? categoryLabel(category, byId, nameOf) : '—';
}

export const kindLabel = (t: TranslateFn, kind: FinKind) => t(`finance.kind.${kind}`);
