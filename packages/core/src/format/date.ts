import { localeTagOf, type Language } from './language';

// Calendar dates ("YYYY-MM-DD") are formatted as UTC noon so no zone can shift the day.
function dateOf(date: string): Date {
  const match = /^(\d{4})-(\d{2})(?:-(\d{2}))?$/.exec(date);
  if (!match) throw new Error(`Неверная дата: ${date}`);
  const [, y, m, d] = match;
  return new Date(Date.UTC(Number(y), Number(m) - 1, d ? Number(d) : 1, 12));
}

function format(date: string, language: Language, options: Intl.DateTimeFormatOptions): string {
  return new Intl.DateTimeFormat(localeTagOf(language), { ...options, timeZone: 'UTC' }).format(
    dateOf(date),
  );
}

export function capitalizeFirst(text: string): string {
  return text.charAt(0).toLocaleUpperCase() + text.slice(1);
}

/** Numeric day, short month and year, as due dates show it ("25 нояб. 2026 г."). */
export function formatDueDate(date: string, language: Language): string {
  return format(date, language, { day: 'numeric', month: 'short', year: 'numeric' });
}

/** Day and long month ("25 ноября"). */
export function formatDayMonth(date: string, language: Language): string {
  return format(date, language, { day: 'numeric', month: 'long' });
}

/** Weekday, day and long month with a capital first letter ("Среда, 25 ноября"). */
export function formatWeekdayDate(date: string, language: Language): string {
  return capitalizeFirst(
    format(date, language, { weekday: 'long', day: 'numeric', month: 'long' }),
  );
}

/** Short weekday, day and short month with a capital first letter ("Ср, 25 нояб."). */
export function formatShortWeekdayDate(date: string, language: Language): string {
  return capitalizeFirst(
    format(date, language, { weekday: 'short', day: 'numeric', month: 'short' }),
  );
}

/**
 * Month title: the standalone long month name with a capital letter and the year
 * ("Ноябрь 2026"); accepts "YYYY-MM" or a date.
 */
export function formatMonthTitle(month: string, language: Language): string {
  const name = format(month, language, { month: 'long' });
  return `${capitalizeFirst(name)} ${month.slice(0, 4)}`;
}

/** Clock time with two-digit hours and minutes in a zone ("09:05"). */
export function formatClock(instantMs: number, timeZone: string, language: Language): string {
  return new Intl.DateTimeFormat(localeTagOf(language), {
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
    timeZone,
  }).format(new Date(instantMs));
}

/** Day and month as digits ("25.11"), for chart axes and short notes. */
export function formatDayDotMonth(date: string): string {
  const d = dateOf(date);
  const dd = String(d.getUTCDate()).padStart(2, '0');
  const mm = String(d.getUTCMonth() + 1).padStart(2, '0');
  return `${dd}.${mm}`;
}
