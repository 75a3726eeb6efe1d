// Periods and moves of the calendar views: what a view shows, where its arrows go, the agenda's
// days, and the patches of dragging and resizing an occurrence.

import { addDays, daysBetween, instantOfWall, localDayBounds, mondayOf, wallClock } from './dates';
import { overlaps } from './expand';
import { layoutLanes } from './layout';
import type { EventPatch, Occurrence } from './model';

export type CalendarView = 'day' | 'week' | 'month' | 'agenda';

/** Days a view shows from a date: the day, the week from Monday, six month weeks, 14 days. */
export function viewDates(view: CalendarView, date: string): string[] {
  const from =
    view === 'week' ? mondayOf(date) : view === 'month' ? mondayOf(`${date.slice(0, 7)}-01`) : date;
  const days = { day: 1, week: 7, month: 42, agenda: 14 }[view];
  return Array.from({ length: days }, (_, i) => addDays(from, i));
}

/** Where the back (−1) and forward (+1) arrows go: a day, 7 days, a month or 14 days. */
export function stepDate(view: CalendarView, date: string, direction: 1 | -1): string {
  if (view === 'day') return addDays(date, direction);
  if (view === 'week') return addDays(date, 7 * direction);
  if (view === 'agenda') return addDays(date, 14 * direction);
  const [y, m] = [Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1 + direction];
  const first = new Date(Date.UTC(y, m, 1));
  return first.toISOString().slice(0, 10);
}

/** The instants [from, to) covering the view's dates in the zone. */
export function viewWindow(view: CalendarView, date: string, zone: string): [number, number] {
  const dates = viewDates(view, date);
  return [localDayBounds(dates[0]!, zone)[0], localDayBounds(dates.at(-1)!, zone)[1]];
}

/** The occurrences of each local date, all-day ones first. */
export function occurrencesByDate(
  occurrences: readonly Occurrence[],
  dates: readonly string[],
  zone: string,
): Map<string, Occurrence[]> {
  const bounds = dates.map((date) => localDayBounds(date, zone));
  const allDay: Occurrence[][] = dates.map(() => []);
  const timed: Occurrence[][] = dates.map(() => []);
  const ascending = dates.every((d, i) => i === 0 || dates[i - 1]! < d);
  // A month view has thousands of occurrences and 42 days: each occurrence goes to its days
  // from the first one it may touch, found by bisection, instead of being tested on every day.
  const firstDay = (test: (i: number) => boolean) => {
    if (!ascending) return 0;
    let lo = 0;
    let hi = dates.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (test(mid)) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  for (const o of occurrences) {
    if (o.allDay) {
      const startDate = o.startDate ?? '';
      const endDate = o.endDate ?? '';
      for (let i = firstDay((j) => dates[j]! >= startDate); i < dates.length; i++) {
        const date = dates[i]!;
        if (ascending && date >= endDate) break;
        if (startDate <= date && date < endDate) allDay[i]!.push(o);
      }
      continue;
    }
    const start = Date.parse(o.start);
    const end = Date.parse(o.end);
    // Days ending at or before the start cannot hold it, unless it is an instant at their end.
    for (let i = firstDay((j) => bounds[j]![1] >= start); i < dates.length; i++) {
      const [from, to] = bounds[i]!;
      if (ascending && from > end) break;
      if (overlaps(start, end, from, to)) timed[i]!.push(o);
    }
  }
  const result = new Map<string, Occurrence[]>();
  dates.forEach((date, i) => result.set(date, [...allDay[i]!, ...timed[i]!]));
  return result;
}

/** The agenda: the 14 days from the date that have occurrences. */
export function agendaDays(
  occurrences: readonly Occurrence[],
  date: string,
  zone: string,
): { date: string; occurrences: Occurrence[] }[] {
  const byDate = occurrencesByDate(occurrences, viewDates('agenda', date), zone);
  return [...byDate]
    .filter(([, list]) => list.length > 0)
    .map(([d, list]) => ({ date: d, occurrences: list }));
}

export const DRAG_STEP_MIN = 15;

/** Minutes rounded to the drag step. */
export function snapMinutes(minutes: number, step = DRAG_STEP_MIN): number {
  return Math.round(minutes / step) * step;
}

/** "HH:MM" of the half hour a double-click at `minutes` after midnight falls in. */
export function halfHourAt(minutes: number): string {
  const m = Math.min(23 * 60 + 30, Math.max(0, Math.floor(minutes / 30) * 30));
  return `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
}

const iso = (ms: number) => new Date(ms).toISOString();

/** Dragging a timed occurrence by whole steps (across days too); all-day ones by whole days. */
export function dragPatch(occurrence: Occurrence, minutes: number): EventPatch {
  const delta = snapMinutes(minutes) * 60_000;
  if (occurrence.allDay) {
    const days = Math.round(minutes / 1440);
    const start = occurrence.startDate ?? occurrence.key;
    return {
      start_date: addDays(start, days),
      end_date: addDays(occurrence.endDate ?? addDays(start, 1), days),
    };
  }
  return {
    start_utc: iso(Date.parse(occurrence.start) + delta),
    end_utc: iso(Date.parse(occurrence.end) + delta),
  };
}

/** Dragging the bottom edge: the end moves by whole steps, at least one step after the start. */
export function resizePatch(occurrence: Occurrence, minutes: number): EventPatch {
  const start = Date.parse(occurrence.start);
  const end = Math.max(
    start + DRAG_STEP_MIN * 60_000,
    Date.parse(occurrence.end) + snapMinutes(minutes) * 60_000,
  );
  return { start_utc: occurrence.start, end_utc: iso(end) };
}

/**
 * The month view's drop on another day: timed occurrences keep their local time, all-day ones
 * their length.
 */
export function moveToDatePatch(occurrence: Occurrence, date: string, zone: string): EventPatch {
  if (occurrence.allDay) {
    const start = occurrence.startDate ?? occurrence.key;
    const length = daysBetween(start, occurrence.endDate ?? addDays(start, 1));
    return { start_date: date, end_date: addDays(date, Math.max(1, length)) };
  }
  const start = Date.parse(occurrence.start);
  const [year = 0, month = 1, day = 1] = date.split('-').map(Number);
  const moved = instantOfWall(wallClock(start, zone).with({ year, month, day }), zone);
  return { start_utc: iso(moved), end_utc: iso(moved + Date.parse(occurrence.end) - start) };
}

/** A timed occurrence placed in a day column: minutes from local midnight, clipped to the day. */
export interface PlacedOccurrence {
  occurrence: Occurrence;
  top: number;
  height: number;
  lane: number;
  lanes: number;
}

export interface DayColumn {
  date: string;
  allDay: Occurrence[];
  timed: PlacedOccurrence[];
}

/**
 * The day and week grids: for each date its all-day occurrences and its timed ones clipped to
 * the local day, in minutes from midnight, side by side in lanes where they overlap.
 */
export function timeGridColumns(
  occurrences: readonly Occurrence[],
  dates: readonly string[],
  zone: string,
): DayColumn[] {
  const byDate = occurrencesByDate(occurrences, dates, zone);
  return dates.map((date) => {
    const [dayStart, dayEnd] = localDayBounds(date, zone);
    const list = byDate.get(date) ?? [];
    const timed = list
      .filter((o) => !o.allDay)
      .map((o, i) => {
        const start = Math.max(Date.parse(o.start), dayStart);
        const end = Math.min(Math.max(Date.parse(o.end), start), dayEnd);
        return { id: String(i), occurrence: o, start, end };
      });
    const lanes = layoutLanes(timed);
    return {
      date,
      allDay: list.filter((o) => o.allDay),
      timed: timed.map((item) => {
        const place = lanes.get(item.id) ?? { lane: 0, lanes: 1 };
        return {
          occurrence: item.occurrence,
          top: (item.start - dayStart) / 60_000,
          height: (item.end - item.start) / 60_000,
          lane: place.lane,
          lanes: place.lanes,
        };
      }),
    };
  });
}
