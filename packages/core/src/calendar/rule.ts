// Repeat rules as the editor builds and reads them, and the split of a series at an occurrence.

import { addDays, compactUtc, daysBetween, isoWeekday, wallClock, zoneOrUtc } from './dates';
import { isAllDay, type EventFields } from './model';

export const WEEKDAY_CODES = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'] as const;
export type WeekdayCode = (typeof WEEKDAY_CODES)[number];

export const REPEAT_CHOICES = [
  'none',
  'daily',
  'weekdays',
  'weekly',
  'monthly_day',
  'monthly_nth',
  'yearly',
] as const;
export type RepeatChoice = (typeof REPEAT_CHOICES)[number];

export type RepeatEnd =
  { kind: 'never' } | { kind: 'until'; date: string } | { kind: 'count'; count: number };

export interface RepeatFields {
  choice: RepeatChoice;
  /** Weekly only: the chosen days in the order chosen. */
  weekdays: WeekdayCode[];
  end: RepeatEnd;
}

export type RulePart = [name: string, value: string];

/** The rule's parts in their order; names upper-cased, an "RRULE:" prefix ignored. */
export function parseRule(rule: string): RulePart[] {
  const body = rule.trim().replace(/^RRULE:/i, '');
  const parts: RulePart[] = [];
  for (const piece of body.split(';')) {
    const at = piece.indexOf('=');
    if (at <= 0) continue;
    parts.push([piece.slice(0, at).trim().toUpperCase(), piece.slice(at + 1).trim()]);
  }
  return parts;
}

export function formatRule(parts: readonly RulePart[]): string {
  return parts.map(([n, v]) => `${n}=${v}`).join(';');
}

export function rulePart(rule: string, name: string): string | undefined {
  return parseRule(rule).find(([n]) => n === name)?.[1];
}

/** The rule with the part set (replacing it in place, or appended). */
export function withRulePart(rule: string, name: string, value: string): string {
  const parts = parseRule(rule);
  const at = parts.findIndex(([n]) => n === name);
  if (at >= 0) parts[at] = [name, value];
  else parts.push([name, value]);
  return formatRule(parts);
}

export function withoutRulePart(rule: string, name: string): string {
  return formatRule(parseRule(rule).filter(([n]) => n !== name));
}

export function weekdayCodeOf(date: string): WeekdayCode {
  return WEEKDAY_CODES[isoWeekday(date) - 1] ?? 'MO';
}

/** N of "the N-th weekday of the month" for a date: ⌈day ÷ 7⌉, 1 to 5. */
export function nthOfMonth(date: string): number {
  return Math.ceil(Number(date.slice(8, 10)) / 7);
}

/**
 * What the labels of the repeat choices need for a first date: the day of month, the N-th
 * (5 means "last") and the weekday code. The words come from the interface's texts.
 */
export function repeatLabelData(date: string): { day: number; nth: number; weekday: WeekdayCode } {
  return { day: Number(date.slice(8, 10)), nth: nthOfMonth(date), weekday: weekdayCodeOf(date) };
}

/** The stored rule of the editor's repeat fields for a first date; null when not repeating. */
export function buildRule(fields: RepeatFields, date: string): string | null {
  const w = weekdayCodeOf(date);
  const parts: string[] = [];
  switch (fields.choice) {
    case 'none':
      return null;
    case 'daily':
      parts.push('FREQ=DAILY');
      break;
    case 'weekdays':
      parts.push('FREQ=WEEKLY', 'BYDAY=MO,TU,WE,TH,FR');
      break;
    case 'weekly': {
      const days = fields.weekdays.filter((d, i, all) => all.indexOf(d) === i);
      parts.push('FREQ=WEEKLY', `BYDAY=${days.length > 0 ? days.join(',') : w}`);
      break;
    }
    case 'monthly_day':
      parts.push('FREQ=MONTHLY', `BYMONTHDAY=${Number(date.slice(8, 10))}`);
      break;
    case 'monthly_nth': {
      const n = nthOfMonth(date);
      parts.push('FREQ=MONTHLY', `BYDAY=${n === 5 ? -1 : n}${w}`);
      break;
    }
    case 'yearly':
      parts.push('FREQ=YEARLY', `BYMONTH=${Number(date.slice(5, 7))}`);
      parts.push(`BYMONTHDAY=${Number(date.slice(8, 10))}`);
      break;
  }
  if (fields.end.kind === 'until') parts.push(`UNTIL=${fields.end.date.replace(/-/g, '')}T235959Z`);
  if (fields.end.kind === 'count') {
    const n = Math.trunc(fields.end.count);
    parts.push(`COUNT=${Number.isFinite(n) ? Math.max(1, n) : 1}`);
  }
  return parts.join(';');
}

const isWeekdayCode = (code: string): code is WeekdayCode =>
  (WEEKDAY_CODES as readonly string[]).includes(code);

/** The editor's repeat fields of a stored rule; parts the editor has no field for are dropped. */
export function ruleToRepeatFields(rule: string | null | undefined): RepeatFields {
  const none: RepeatFields = { choice: 'none', weekdays: [], end: { kind: 'never' } };
  if (!rule) return none;
  const parts = parseRule(rule);
  const get = (name: string) => parts.find(([n]) => n === name)?.[1];
  const freq = get('FREQ')?.toUpperCase();
  const byday = get('BYDAY');
  let choice: RepeatChoice;
  let weekdays: WeekdayCode[] = [];
  if (freq === 'DAILY') choice = 'daily';
  else if (freq === 'WEEKLY' && byday?.toUpperCase() === 'MO,TU,WE,TH,FR') choice = 'weekdays';
  else if (freq === 'WEEKLY') {
    choice = 'weekly';
    weekdays = (byday ?? '')
      .toUpperCase()
      .split(',')
      .map((d) => d.trim())
      .filter(isWeekdayCode);
  } else if (freq === 'MONTHLY' && byday !== undefined) choice = 'monthly_nth';
  else if (freq === 'MONTHLY') choice = 'monthly_day';
  else if (freq === 'YEARLY') choice = 'yearly';
  else return none;
  const until = get('UNTIL');
  const count = get('COUNT');
  let end: RepeatEnd = { kind: 'never' };
  if (until !== undefined) {
    const d = until.slice(0, 8);
    end = { kind: 'until', date: `${d.slice(0, 4)}-${d.slice(4, 6)}-${d.slice(6, 8)}` };
  } else if (count !== undefined) {
    const n = Math.trunc(Number(count));
    end = { kind: 'count', count: Number.isFinite(n) ? Math.max(1, n) : 1 };
  }
  return { choice, weekdays, end };
}

/** The end a repeat-end choice starts with: 30 days after the date, or 10 times. */
export function defaultRepeatEnd(kind: RepeatEnd['kind'], date: string): RepeatEnd {
  if (kind === 'until') return { kind, date: addDays(date, 30) };
  if (kind === 'count') return { kind, count: 10 };
  return { kind: 'never' };
}

/** The UNTIL that ends a series just before the occurrence `key`. */
export function cutOffBefore(event: Pick<EventFields, 'start_date' | 'tz'>, key: string): string {
  if (isAllDay(event)) return `${addDays(key, -1).replace(/-/g, '')}T235959Z`;
  const wall = wallClock(Date.parse(key), zoneOrUtc(event.tz)).subtract({ seconds: 1 });
  return compactUtc(wall.with({ millisecond: 0, microsecond: 0, nanosecond: 0 }));
}

export interface RuleSplit {
  /** The rule of the occurrences before the key; null when there are none. */
  before: string | null;
  /** The rule of the occurrence at the key and those after it. */
  after: string;
}

/**
 * Splits a series' rule at an occurrence key. `countBefore` is the number of the series'
 * occurrences (exdates not considered) that start before the key; it matters only with COUNT.
 */
export function splitRule(
  event: Pick<EventFields, 'start_date' | 'tz' | 'rrule'>,
  key: string,
  countBefore: number,
): RuleSplit {
  const rule = formatRule(parseRule(event.rrule ?? ''));
  // Nothing before the key: the old series would be left with no occurrence at all.
  if (countBefore <= 0) return { before: null, after: rule };
  const count = rulePart(rule, 'COUNT');
  if (count !== undefined) {
    const total = Math.trunc(Number(count)) || 0;
    return {
      before: withRulePart(rule, 'COUNT', String(countBefore)),
      after: withRulePart(rule, 'COUNT', String(Math.max(1, total - countBefore))),
    };
  }
  return {
    before: withRulePart(withoutRulePart(rule, 'UNTIL'), 'UNTIL', cutOffBefore(event, key)),
    after: rule,
  };
}

/**
 * The rule of a series whose start moves from one date to another without a new rule: the
 * parts that name the old start's weekday, day of month, N-th weekday or month follow the
 * move, so the series moves with it. Other parts stay.
 */
export function moveRuleDate(rule: string, from: string, to: string): string {
  if (from === to) return rule;
  const parts = parseRule(rule);
  const freq = parts.find(([n]) => n === 'FREQ')?.[1]?.toUpperCase();
  const days = daysBetween(from, to);
  const fromDay = String(Number(from.slice(8, 10)));
  const fromMonth = String(Number(from.slice(5, 7)));
  const fromNth = nthOfMonth(from);
  const shiftDay = (code: string) => {
    const at = WEEKDAY_CODES.indexOf(code as WeekdayCode);
    return at < 0 ? code : WEEKDAY_CODES[(((at + days) % 7) + 7) % 7]!;
  };
  const moved = parts.map(([name, value]): RulePart => {
    const upper = value.toUpperCase();
    if (
      name === 'BYDAY' &&
      freq === 'WEEKLY' &&
      /^(MO|TU|WE|TH|FR|SA|SU)(,(MO|TU|WE|TH|FR|SA|SU))*$/.test(upper)
    ) {
      return [name, upper.split(',').map(shiftDay).join(',')];
    }
    if (name === 'BYDAY' && freq === 'MONTHLY') {
      const m = /^([+-]?\d)(MO|TU|WE|TH|FR|SA|SU)$/.exec(upper);
      const sameNth = m && (Number(m[1]) === fromNth || (Number(m[1]) === -1 && fromNth === 5));
      if (m && m[2] === weekdayCodeOf(from) && sameNth) {
        const n = nthOfMonth(to);
        return [name, `${n === 5 ? -1 : n}${weekdayCodeOf(to)}`];
      }
    }
    if (name === 'BYMONTHDAY' && (freq === 'MONTHLY' || freq === 'YEARLY') && value === fromDay) {
      return [name, String(Number(to.slice(8, 10)))];
    }
    if (name === 'BYMONTH' && freq === 'YEARLY' && value === fromMonth) {
      return [name, String(Number(to.slice(5, 7)))];
    }
    return [name, value];
  });
  return formatRule(moved);
}
