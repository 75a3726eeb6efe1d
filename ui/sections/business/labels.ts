// Texts of business values: the typed amount, category names in the interface language and
// signed amounts.

import { categoryLabel, type CostCategory, type RecordKind } from '@core/business';
import { formatMoney, parseAmount, type Currency } from '@core/finance';
import { builtinName, type Language, type TranslateFn } from '../../i18n';

/** The typed amount in minor units when it reads as a number above 0, else null. */
export function typedAmount(text: string, currency: Currency): number | null {
  const parsed = parseAmount(text, currency);
  return parsed.ok && parsed.minor > 0 ? parsed.minor : null;
}

/** A category's name as shown: built-in names translated, "Без статьи" or "—". */
export function categoryText(
  t: TranslateFn,
  id: string | null,
  categories: readonly Pick<CostCategory, 'id' | 'name'>[],
  language: Language,
): string {
  const label = categoryLabel(id, categories);
  if (label.kind === 'none') return t('business.noCategory');
  if (label.kind === 'unknown') return '—';
  return builtinName(label.name, language);
}

/** "+1 000,00 $" for revenue, "−1 000,00 $" for a cost. */
export function signedMoney(kind: RecordKind, minor: number, currency: Currency): string {
  return `${kind === 'revenue' ? '+' : '−'}${formatMoney(minor, currency)}`;
}
