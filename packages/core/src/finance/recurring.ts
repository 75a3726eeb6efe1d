// Recurring payments and incomes: their next dates, the monthly estimate, the key that makes a
// confirmation happen once, and the reminder data pushed to the bot.

import { Temporal } from 'temporal-polyfill';
import { addDays, clampedDate, daysBetween } from './dates';
import type { Currency, FinKind } from './money';

export type RecurringPeriod = 'weekly' | 'monthly' | 'yearly';
export const RECURRING_PERIODS: readonly RecurringPeriod[] = ['monthly', 'weekly', 'yearly'];

export interface RecurringItem {
  id: string;
  kind: FinKind;
  title: string;
  amount_minor: number;
  currency: Currency;
  category_id: string;
  account_id: string | null;
  period: RecurringPeriod;
  anchor_date: string;
  next_date: string;
  remind_days: number | null;
  active: boolean;
}

/** Reminder days the editor allows. */
export const REMIND_DAYS_MAX = 14;

const ymd = (date: string) => ({
  y: Number(date.slice(0, 4)),
  m: Number(date.slice(5, 7)),
  d: Number(date.slice(8, 10)),
});

/**
 * The first date after X on the anchor's rhythm and not before the anchor. The day of month
 * (and month) always comes from the anchor again, clamped to the month's length, so an anchor
 * on the 31st gives 28 or 29 February and then 31 March.
 */
export function nextOccurrence(period: RecurringPeriod, anchor: string, after: string): string {
  const a = ymd(anchor);
  if (period === 'weekly') {
    const k = Math.floor(daysBetween(anchor, after) / 7) + 1;
    return addDays(anchor, 7 * Math.max(k, 0));
  }
  const x = ymd(after);
  if (period === 'monthly') {
    for (let i = 0; ; i++) {
      const index = x.y * 12 + x.m - 1 + i;
      const c = clampedDate(Math.floor(index / 12), (index % 12) + 1, a.d);
      if (c > after && c >= anchor) return c;
    }
  }
  for (let y = x.y; ; y++) {
    const c = clampedDate(y, a.m, a.d);
    if (c > after && c >= anchor) return c;
  }
}

/** The anchor itself when it is today or later, else the next date after yesterday. */
export function firstOccurrenceFrom(
  period: RecurringPeriod,
  anchor: string,
  today: string,
): string {
  return anchor >= today ? anchor : nextOccurrence(period, anchor, addDays(today, -1));
}

/**
 * `next_date` of a saved item: unchanged while an existing item keeps anchor and period,
 * otherwise the first date from today on.
 */
export function nextDateOnSave(
  before: Pick<RecurringItem, 'period' | 'anchor_date' | 'next_date'> | null,
  period: RecurringPeriod,
  anchor: string,
  today: string,
): string {
  if (before && before.period === period && before.anchor_date === anchor) return before.next_date;
  return firstOccurrenceFrom(period, anchor, today);
}

/** The idempotence key of a confirmed occurrence. */
export function recurringKey(id: string, date: string): string {
  return `rec:${id}:${date}`;
}

/** Active items whose next date has come (several missed periods show as one, worked off in turn). */
export function dueItems<T extends Pick<RecurringItem, 'active' | 'next_date'>>(
  items: readonly T[],
  date: string,
): T[] {
  return items.filter((i) => i.active && i.next_date <= date);
}

/**
 * What the active expense items in the main currency cost a month: monthly as is, weekly
 * × 52 ÷ 12, yearly ÷ 12, each rounded; items in other currencies are left out.
 */
export function monthlyEstimate(
  items: readonly Pick<RecurringItem, 'active' | 'kind' | 'currency' | 'period' | 'amount_minor'>[],
  main: Currency,
): number {
  let sum = 0;
  for (const i of items) {
    if (!i.active || i.kind !== 'expense' || i.currency !== main) continue;
    if (i.period === 'monthly') sum += i.amount_minor;
    else if (i.period === 'weekly') sum += Math.round((i.amount_minor * 52) / 12);
    else sum += Math.round(i.amount_minor / 12);
  }
  return sum;
}

export interface RecurringReminder {
  /** Key text of the schedule item's reference: "rec|" + id + "|" + next date. */
  keyText: string;
  /** 10:00 local time on the reminder day, as an ISO instant. */
  at: string;
  item: RecurringItem;
}

/** Local hour of the bot's recurring-payment reminders. */
export const RECURRING_REMIND_HOUR = 10;

/**
 * Reminders of the active items with reminder days: at 10:00 in the user's zone on next date
 * minus the reminder days; skipped when that moment has passed or the day is more than 7 days
 * after today.
 */
export function recurringReminders(
  items: readonly RecurringItem[],
  now: Date | number,
  today: string,
  timeZone: string,
): RecurringReminder[] {
  const nowMs = typeof now === 'number' ? now : now.getTime();
  const horizon = addDays(today, 7);
  const out: RecurringReminder[] = [];
  for (const item of items) {
    if (!item.active || item.remind_days === null || item.remind_days < 0) continue;
    const day = addDays(item.next_date, -item.remind_days);
    if (day > horizon) continue;
    const at = Temporal.PlainDateTime.from(
      `${day}T${String(RECURRING_REMIND_HOUR).padStart(2, '0')}:00`,
    )
      .toZonedDateTime(timeZone)
      .toInstant();
    if (at.epochMilliseconds <= nowMs) continue;
    out.push({
      keyText: `rec|${item.id}|${item.next_date}`,
      at: new Date(at.epochMilliseconds).toISOString(),
      item,
    });
  }
  return out;
}
