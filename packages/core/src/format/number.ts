import { roundTo } from '../round';

// Numbers and money keep Russian conventions whatever the interface language.
export const NUMBER_LOCALE = 'ru-RU';

const plain = new Intl.NumberFormat(NUMBER_LOCALE, { maximumFractionDigits: 2 });

/** A plain number with at most two decimals (halves rounded up), e.g. 1234.5 → "1 234,5". */
export function formatNumber(value: number): string {
  return plain.format(roundTo(value, 2));
}
