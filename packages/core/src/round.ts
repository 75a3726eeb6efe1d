// Decimal rounding as people read numbers: halves go towards +∞ (2.5 → 3, -2.5 → -2).

/** Shifts the decimal point of a finite number through its shortest text form. */
function shift(value: number, places: number): number {
  const [mantissa, exponent = '0'] = String(value).split('e');
  return Number(`${mantissa}e${Number(exponent) + places}`);
}

/**
 * Rounds to `decimals` places (0 and up), halves towards positive infinity. The value is taken
 * as its shortest decimal text, so 1.005 rounds to 1.01 even though the double is just below.
 * Non-finite values pass through.
 */
export function roundTo(value: number, decimals = 0): number {
  if (!Number.isFinite(value)) return value;
  // Whole numbers are their own rounding: no detour through text.
  if (Number.isInteger(value)) return value === 0 ? 0 : value;
  const places = Math.max(0, Math.trunc(decimals));
  const rounded = shift(Math.round(shift(value, places)), -places);
  return Object.is(rounded, -0) ? 0 : rounded;
}
