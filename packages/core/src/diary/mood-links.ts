// "Связи настроения": which day tags go with better or worse days, over one mean mood per day.

import { roundTo } from '../round';
import { addDays } from '../tasks/days';

/** The window: this many days ending today. */
export const MOOD_LINK_WINDOW_DAYS = 90;
/** A tag needs at least this many days with it … */
export const MOOD_LINK_MIN_WITH = 8;
/** … and this many kept days without it. */
export const MOOD_LINK_MIN_WITHOUT = 3;
/** Differences smaller than this (after rounding) are not shown. */
export const MOOD_LINK_MIN_DIFF = 0.3;
/** How many links are shown. */
export const MOOD_LINKS_SHOWN = 6;
/** The tag a day with an activity record gains. */
export const WORKOUT_TAG = 'тренировка';

/** One date of the diary: the mean mood of its entries that have one, and the union of tags. */
export interface DiaryDay {
  date: string;
  mood: number | null;
  tags: string[];
}

/** Entries folded to one item per date, dates ascending; tags in the order first met. */
export function diaryDays(
  entries: readonly { date: string; mood: number | null; tags: readonly string[] }[],
): DiaryDay[] {
  const byDate = new Map<string, { sum: number; n: number; tags: string[] }>();
  for (const e of entries) {
    const day = byDate.get(e.date) ?? { sum: 0, n: 0, tags: [] };
    if (typeof e.mood === 'number') {
      day.sum += e.mood;
      day.n += 1;
    }
    for (const t of e.tags) if (!day.tags.includes(t)) day.tags.push(t);
    byDate.set(e.date, day);
  }
  return [...byDate.entries()]
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([date, d]) => ({ date, mood: d.n > 0 ? d.sum / d.n : null, tags: d.tags }));
}

/** The dates of the window ending on `today`, inclusive. */
export function moodLinkWindow(today: string): { from: string; to: string } {
  return { from: addDays(today, -(MOOD_LINK_WINDOW_DAYS - 1)), to: today };
}

export interface MoodLink {
  tag: string;
  /** Days carrying the tag. */
  days: number;
  withAvg: number;
  withoutAvg: number;
  diff: number;
}

const mean = (xs: readonly number[]) => xs.reduce((a, b) => a + b, 0) / xs.length;
// Means of one-decimal inputs pick up binary noise (4.2 - 3.95 = 0.2500000000000004 or
// 0.2499999999999997); cleaning it first lets halves round the way people expect.
const round1 = (x: number) => roundTo(roundTo(x, 9), 1);

/** A day with a mood and its tags, as the link rule takes it. */
export interface MoodDay {
  date: string;
  mood: number;
  tags: readonly string[];
}

/**
 * The link rule over days that have a mood: per tag, "with" against "without", skipped below the
 * minimum days or the minimum difference; largest absolute difference first, ties in the order
 * the tags were first met (days by date, tags in their order).
 */
export function moodLinksOf(days: readonly MoodDay[]): MoodLink[] {
  const sorted = [...days].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  const order: string[] = [];
  for (const d of sorted) for (const t of d.tags) if (!order.includes(t)) order.push(t);
  const links: MoodLink[] = [];
  for (const tag of order) {
    const withTag: number[] = [];
    const without: number[] = [];
    for (const d of sorted) (d.tags.includes(tag) ? withTag : without).push(d.mood);
    if (withTag.length < MOOD_LINK_MIN_WITH || without.length < MOOD_LINK_MIN_WITHOUT) continue;
    const diff = round1(mean(withTag) - mean(without));
    if (Math.abs(diff) < MOOD_LINK_MIN_DIFF) continue;
    links.push({
      tag,
      days: withTag.length,
      withAvg: round1(mean(withTag)),
      withoutAvg: round1(mean(without)),
      diff,
    });
  }
  // Array.prototype.sort is stable, so equal differences keep the first-met order.
  return links.sort((a, b) => Math.abs(b.diff) - Math.abs(a.diff));
}

/**
 * The diary's links: the days of the window that have a mood, each day with an activity record
 * gaining "тренировка".
 */
export function diaryMoodLinks(
  days: readonly DiaryDay[],
  workoutDates: Iterable<string>,
): MoodLink[] {
  const workouts = new Set(workoutDates);
  const kept: MoodDay[] = [];
  for (const d of days) {
    if (d.mood === null) continue;
    const tags = [...d.tags];
    if (workouts.has(d.date) && !tags.includes(WORKOUT_TAG)) tags.push(WORKOUT_TAG);
    kept.push({ date: d.date, mood: d.mood, tags });
  }
  return moodLinksOf(kept);
}

export interface MoodLinkLine {
  tag: string;
  direction: 'up' | 'down';
  /** `support.linkUp` or `support.linkDown`, with `tag` and `diff` (absolute, to format). */
  key: 'support.linkUp' | 'support.linkDown';
  diff: number;
  /** `support.linkDays` with `n`. */
  days: number;
}

export type MoodLinksView =
  | { status: 'links'; lines: MoodLinkLine[] }
  /** `support.linksEmpty` with `n` = `minDays`. */
  | { status: 'too_little'; minDays: number };

/** What the card shows: the first six links, or the "Пока мало данных" outcome. */
export function moodLinksView(links: readonly MoodLink[]): MoodLinksView {
  if (links.length === 0) return { status: 'too_little', minDays: MOOD_LINK_MIN_WITH };
  return {
    status: 'links',
    lines: links.slice(0, MOOD_LINKS_SHOWN).map((l) => ({
      tag: l.tag,
      direction: l.diff > 0 ? 'up' : 'down',
      key: l.diff > 0 ? 'support.linkUp' : 'support.linkDown',
      diff: Math.abs(l.diff),
      days: l.days,
    })),
  };
}

/** The chart's switch. */
export const MOOD_CHART_SPANS = Object.freeze([30, 90] as const);

export interface MoodPoint {
  date: string;
  mood: number;
}

export type MoodChartView =
  | { status: 'chart'; from: string; to: string; points: MoodPoint[] }
  /** `support.noChart`. */
  | { status: 'too_few' };

/** The dates the chart of `span` days asks `moodSeries` for. */
export function moodChartRange(today: string, span: number): { from: string; to: string } {
  return { from: addDays(today, -(span - 1)), to: today };
}

/** The line needs two days with a mood. */
export function moodChartView(
  series: readonly MoodPoint[],
  range: { from: string; to: string },
): MoodChartView {
  const points = series.filter((p) => p.date >= range.from && p.date <= range.to);
  return points.length < 2 ? { status: 'too_few' } : { status: 'chart', ...range, points };
}
