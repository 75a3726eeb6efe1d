// Dates and times as the calendar shows them, in the interface language. Dates are calendar
// days ("YYYY-MM-DD"), formatted at UTC midnight so the machine's zone never shifts them.

import { localDateTime, viewDates, type CalendarView, type Occurrence } from '@core/calendar';

const formats = new Map<string, Intl.DateTimeFormat>();

function format(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const id = `${locale}|${JSON.stringify(options)}`;
  let f = formats.get(id);
  if (!f) {
    f = new Intl.DateTimeFormat(locale, { ...options, timeZone: 'UTC' });
    formats.set(id, f);
  }
  return f;
}

const at = (date: string) => new Date(`${date}T00:00:00.000Z`);
const capital = (s: string) => s.charAt(0).toLocaleUpperCase() + s.slice(1);

/** "понедельник, 14 декабря". */
export function dayTitle(locale: string, date: string): string {
  return capital(
    format(locale, { weekday: 'long', day: 'numeric', month: 'long' }).format(at(date)),
  );
}

/** "14 дек." */
export function shortDate(locale: string, date: string): string {
  return format(locale, { day: 'numeric', month: 'short' }).format(at(date));
}

/** "Пн 14" for a week column's head. */
export function columnHead(locale: string, date: string): { weekday: string; day: string } {
  return {
    weekday: capital(format(locale, { weekday: 'short' }).format(at(date))),
    day: String(Number(date.slice(8, 10))),
  };
}

export function weekdayShort(locale: string, date: string): string {
  return capital(format(locale, { weekday: 'short' }).format(at(date)));
}

/** The header's title: the day; month and year; or first and last day of the period. */
export function periodTitle(locale: string, view: CalendarView, date: string): string {
  if (view === 'day') return dayTitle(locale, date);
  if (view === 'month') {
    return capital(
      format(locale, { month: 'long', year: 'numeric' }).format(at(`${date.slice(0, 7)}-01`)),
    );
  }
  const dates = viewDates(view, date);
  const first = dates[0]!;
  const last = dates.at(-1)!;
  const long = format(locale, { day: 'numeric', month: 'long', year: 'numeric' });
  return `${format(locale, { day: 'numeric', month: 'long' }).format(at(first))} – ${long.format(at(last))}`;
}

/** "HH:MM" of an instant in the zone. */
export function timeOf(iso: string, zone: string): string {
  return localDateTime(Date.parse(iso), zone).time;
}

/** "10:00–11:00" of a timed occurrence in the zone. */
export function timeRange(occurrence: Occurrence, zone: string): string {
  return `${timeOf(occurrence.start, zone)}–${timeOf(occurrence.end, zone)}`;
}
