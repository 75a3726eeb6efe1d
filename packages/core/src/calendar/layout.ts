// Placement for the views: lanes of overlapping timed events in a day column, the month grid
// and a month day's visible events with the overflow count.

import { addDays, mondayOf } from './dates';

export interface LaneItem {
  id: string;
  start: number;
  end: number;
}

export interface LanePlace {
  lane: number;
  /** Lanes of the item's cluster: its width is 1 / lanes of the column. */
  lanes: number;
}

/**
 * Lanes for items of one column: by start (longer first on ties), clusters of transitively
 * overlapping items; each takes the lowest lane free of the cluster's items still running at
 * its start; every item of a cluster gets the cluster's lane count.
 */
export function layoutLanes(items: readonly LaneItem[]): Map<string, LanePlace> {
  const sorted = [...items].sort(
    (a, b) => a.start - b.start || b.end - b.start - (a.end - a.start),
  );
  const result = new Map<string, LanePlace>();
  let cluster: { item: LaneItem; lane: number }[] = [];
  let clusterEnd = -Infinity;
  const close = () => {
    const lanes = cluster.reduce((n, c) => Math.max(n, c.lane + 1), 0);
    for (const c of cluster) result.set(c.item.id, { lane: c.lane, lanes });
    cluster = [];
  };
  for (const item of sorted) {
    const end = Math.max(item.end, item.start);
    if (cluster.length > 0 && item.start >= clusterEnd) close();
    const busy = new Set(
      cluster.filter((c) => Math.max(c.item.end, c.item.start) > item.start).map((c) => c.lane),
    );
    let lane = 0;
    while (busy.has(lane)) lane += 1;
    cluster.push({ item, lane });
    clusterEnd = cluster.length === 1 ? end : Math.max(clusterEnd, end);
  }
  if (cluster.length > 0) close();
  return result;
}

/** The 42 dates of a month view: six weeks from the Monday on or before the first. */
export function monthGridDates(month: string): string[] {
  const first = mondayOf(`${month.slice(0, 7)}-01`);
  return Array.from({ length: 42 }, (_, i) => addDays(first, i));
}

/** A month day shows the first `max` items; the rest become "ещё {n}". */
export function monthDayItems<T>(items: readonly T[], max = 3): { shown: T[]; more: number } {
  return { shown: items.slice(0, max), more: Math.max(0, items.length - max) };
}
