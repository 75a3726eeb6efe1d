// Free time windows of a day, in minutes from local midnight. The morning plan and the day
// planner walk the same way but with their own start rounding and smallest gap.

import { localDateTime } from '../calendar/dates';
import type { Occurrence } from '../calendar/model';

/** [start, end) in minutes from local midnight. */
export type MinuteSpan = readonly [start: number, end: number];

export interface FreeWindow {
  start: number;
  end: number;
}

/** The day's search span: 08:00 to 22:00. */
export const DAY_FROM_MIN = 480;
export const DAY_TO_MIN = 1320;

/** How long a timed task blocks the morning plan's windows. */
export const TASK_BUSY_MIN = 30;

export interface WindowRule {
  /** The current minute is rounded up to a multiple of this. */
  round: number;
  /** The smallest gap that counts as a window. */
  minGap: number;
}

export const MORNING_RULE: WindowRule = Object.freeze({ round: 15, minGap: 30 });
export const PLANNER_RULE: WindowRule = Object.freeze({ round: 5, minGap: 15 });

/** The minute of the day of an instant on `date` in the zone: 0 before that day, 1440 after. */
export function minuteOfDay(ms: number, date: string, zone: string): number {
  const local = localDateTime(ms, zone);
  if (local.date < date) return 0;
  if (local.date > date) return 1440;
  const [h, m] = local.time.split(':').map(Number) as [number, number];
  return h * 60 + m;
}

/** Timed occurrences as wall-clock spans of `date`, clipped to the day; all-day ones skipped. */
export function occurrenceSpans(
  occurrences: readonly Occurrence[],
  date: string,
  zone: string,
): MinuteSpan[] {
  const spans: MinuteSpan[] = [];
  for (const o of occurrences) {
    if (o.allDay) continue;
    const start = minuteOfDay(Date.parse(o.start), date, zone);
    const end = minuteOfDay(Date.parse(o.end), date, zone);
    if (end > start) spans.push([start, end]);
  }
  return spans;
}

/** "HH:MM" as minutes; null for anything else. */
export function minutesOf(time: string | null | undefined): number | null {
  const m = /^(\d{2}):(\d{2})$/.exec(time ?? '');
  if (!m) return null;
  return Number(m[1]) * 60 + Number(m[2]);
}

/** Minutes as "HH:MM", clamped to 00:00…23:59. */
export function timeOfMinutes(minutes: number): string {
  const m = Math.min(1439, Math.max(0, Math.round(minutes)));
  return `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
}

/** Where the search starts: 08:00, or the current minute rounded up when that is later. */
export function searchStart(nowMinute: number, rule: WindowRule): number {
  return Math.max(DAY_FROM_MIN, Math.ceil(nowMinute / rule.round) * rule.round);
}

/**
 * The gaps of at least `rule.minGap` minutes between the busy spans, from the search start up
 * to 22:00.
 */
export function freeWindows(
  busy: readonly MinuteSpan[],
  nowMinute: number,
  rule: WindowRule,
): FreeWindow[] {
  const end = DAY_TO_MIN;
  let cursor = searchStart(nowMinute, rule);
  const windows: FreeWindow[] = [];
  const sorted = [...busy].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  for (const [start, stop] of sorted) {
    if (cursor >= end) break;
    if (stop <= cursor) continue;
    if (start > cursor) {
      const gapEnd = Math.min(start, end);
      if (gapEnd - cursor >= rule.minGap) windows.push({ start: cursor, end: gapEnd });
    }
    cursor = Math.max(cursor, stop);
  }
  if (end - cursor >= rule.minGap) windows.push({ start: cursor, end });
  return windows;
}

/** The morning plan's busy spans: every timed occurrence, and each timed task as 30 minutes. */
export function morningBusy(
  occurrenceSpans: readonly MinuteSpan[],
  taskTimes: readonly (string | null)[],
): MinuteSpan[] {
  const spans = [...occurrenceSpans];
  for (const time of taskTimes) {
    const at = minutesOf(time);
    if (at !== null) spans.push([at, Math.min(1440, at + TASK_BUSY_MIN)]);
  }
  return spans;
}
