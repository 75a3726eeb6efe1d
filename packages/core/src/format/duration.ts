export interface DurationUnits {
  /** The hour abbreviation of the interface language ("ч"). */
  h: string;
  /** The minute abbreviation of the interface language ("мин"). */
  min: string;
}

/** Minutes as "1 ч 30 мин", "1 ч" or "45 мин"; zero reads "0 мин". */
export function formatDuration(minutes: number, units: DurationUnits): string {
  const total = Math.round(Math.abs(minutes));
  const sign = minutes < 0 && total > 0 ? '−' : '';
  const hours = Math.floor(total / 60);
  const rest = total % 60;
  const parts: string[] = [];
  if (hours > 0) parts.push(`${hours} ${units.h}`);
  if (rest > 0 || hours === 0) parts.push(`${rest} ${units.min}`);
  return sign + parts.join(' ');
}
