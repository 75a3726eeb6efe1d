// The statistics tab's derived figures: runs of active days and the direct share of goal time.

import { addDays } from '../calendar/dates';

export interface ActiveRuns {
  /** Consecutive active days back from today (or from yesterday when today is not active). */
  current: number;
  longest: number;
  total: number;
}

export function activeRuns(dates: readonly string[], today: string): ActiveRuns {
  const set = new Set(dates);
  let current = 0;
  let day = set.has(today) ? today : addDays(today, -1);
  while (set.has(day)) {
    current += 1;
    day = addDays(day, -1);
  }
  let longest = 0;
  for (const d of set) {
    if (set.has(addDays(d, -1))) continue;
    let n = 1;
    for (let next = addDays(d, 1); set.has(next); next = addDays(next, 1)) n += 1;
    longest = Math.max(longest, n);
  }
  return { current, longest, total: set.size };
}

/** Direct minutes as a share of goal minutes in whole per cent; null without goal time. */
export function directPercent(goalMin: number, directMin: number): number | null {
  return goalMin > 0 ? Math.round((directMin / goalMin) * 100) : null;
}

/** The first day of the month and of the next one. */
export function monthSpan(month: string): [string, string] {
  const y = Number(month.slice(0, 4));
  const m = Number(month.slice(5, 7));
  const next = m === 12 ? `${y + 1}-01` : `${month.slice(0, 4)}-${String(m + 1).padStart(2, '0')}`;
  return [`${month}-01`, `${next}-01`];
}
