// How the month cards write margins and changes: Russian number style, at most one decimal.

import { formatNumber } from '../format/number';

/** "—" without a value, else the margin and "%", e.g. "12,5%". */
export function formatMargin(margin: number | null): string {
  return margin === null ? '—' : `${formatNumber(margin)}%`;
}

/** "—" without a value, else the change with a plus sign when positive, e.g. "+25%". */
export function formatChange(change: number | null): string {
  if (change === null) return '—';
  return `${change > 0 ? '+' : ''}${formatNumber(change)}%`;
}
