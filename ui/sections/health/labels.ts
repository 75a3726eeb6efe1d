// Words and numbers of the health screens: meal and kind names, kcal and macros in Russian
// number formatting (every language), and the texts of the form checks.

import { formatNumber } from '@core/format/number';
import { MAX_ENTRY_GRAMS, type ActivityKind, type GramsCode, type Meal } from '@core/health';
import { errorText } from '../../data/errors';
import { healthErrorText, type HealthErrorCode } from '../../data/health-errors';
import type { TranslateFn } from '../../i18n';

export const mealLabel = (t: TranslateFn, meal: Meal) => t(`health.meal.${meal}`);

/** kcal without decimals. */
export const kcalText = (n: number | null | undefined) => formatNumber(Math.round(n ?? 0));

/** A macro with one decimal (forms). */
export const oneDecimal = (n: number | null | undefined) =>
  formatNumber(Math.round((n ?? 0) * 10) / 10);

/** "Б {p} · Ж {f} · У {c}" in whole grams (the day summary). */
export function pfcWhole(t: TranslateFn, p: number, f: number, c: number): string {
  return t('health.pfc', { p: kcalText(p), f: kcalText(f), c: kcalText(c) });
}

/** The live line "{kcal} ккал · Б {p} · Ж {f} · У {c}" with one decimal for the macros. */
export function resultLine(
  t: TranslateFn,
  n: { kcal: number; protein: number | null; fat: number | null; carbs: number | null },
): string {
  return t('health.food.result', {
    kcal: kcalText(n.kcal),
    p: oneDecimal(n.protein),
    f: oneDecimal(n.fat),
    c: oneDecimal(n.carbs),
  });
}

/** A workout's kind: the own kind's name, else run, walk or swim. */
export function kindName(
  t: TranslateFn,
  type: ActivityKind,
  customName: string | null | undefined,
): string {
  if (type === 'custom') return customName ?? '—';
  return t(`health.activity.types.${type}`);
}

/** A refusal of the health rules, in the interface language. */
export const healthMessage = (code: HealthErrorCode) => errorText(new Error(healthErrorText[code]));

export function gramsMessage(t: TranslateFn, code: GramsCode): string {
  return code === 'too_many'
    ? t('health.food.tooMuch', { max: formatNumber(MAX_ENTRY_GRAMS) })
    : healthMessage('grams');
}

/** A typed decimal: a comma or a point, spaces ignored. */
export const typedNumber = (text: string) => text.replace(/\s/g, '');
