// The closing criterion and experiment deadlines: when the criterion is due, which experiments
// are overdue, and the reminders the bot link sends at 10:00 local time.

import { Temporal } from 'temporal-polyfill';
import { addDays, isIsoDate } from '../finance/dates';
import { newestFirst, type Business, type Experiment } from './model';

/** Local hour of the bot's business reminders. */
export const BUSINESS_REMIND_HOUR = 10;

/** Days after today that reminders look ahead (today included, so eight dates). */
export const BUSINESS_REMIND_DAYS = 7;

/** Characters of the hypothesis an experiment reminder carries. */
export const REMINDER_HYPOTHESIS_CHARS = 120;

/**
 * The criterion card turns red with "close" / "extend": the business is active and the check
 * date has come. It stays due until the business is closed or the date is cleared or moved.
 */
export function isKillDue(
  business: Pick<Business, 'status' | 'kill_date' | 'deleted_at'>,
  today: string,
): boolean {
  return (
    business.status === 'active' &&
    !business.deleted_at &&
    business.kill_date !== null &&
    business.kill_date !== '' &&
    business.kill_date <= today
  );
}

/** A running experiment whose deadline lies before today. */
export function isExperimentOverdue(
  e: Pick<Experiment, 'decision' | 'deadline'>,
  today: string,
): boolean {
  return e.decision === null && !!e.deadline && e.deadline < today;
}

/** Running experiments first, then the decided ones; each newest first. */
export function experimentGroups<E extends Pick<Experiment, 'decision' | 'created_at' | 'id'>>(
  experiments: readonly E[],
): { running: E[]; decided: E[] } {
  const newest = newestFirst(experiments);
  return {
    running: newest.filter((e) => e.decision === null),
    decided: newest.filter((e) => e.decision !== null),
  };
}

export type BusinessReminder =
  | {
      kind: 'kill';
      /** Key text of the schedule item's reference. */
      keyText: string;
      /** 10:00 local time on the date, as an ISO instant. */
      at: string;
      businessId: string;
      /** Full-mode text key and its values. */
      textKey: 'business.kill.bot';
      params: { title: string; criteria: string };
      hiddenTitle: '⏳';
    }
  | {
      kind: 'exp';
      keyText: string;
      at: string;
      businessId: string;
      experimentId: string;
      textKey: 'business.exp.bot';
      params: { title: string };
      hiddenTitle: '🧪';
    };

function remindAt(date: string, timeZone: string): Temporal.Instant {
  return Temporal.PlainDateTime.from(`${date}T${String(BUSINESS_REMIND_HOUR).padStart(2, '0')}:00`)
    .toZonedDateTime(timeZone)
    .toInstant();
}

/** The first n characters (code points, so no emoji is cut in half). */
function firstChars(text: string, n: number): string {
  return Array.from(text).slice(0, n).join('');
}

/**
 * Reminders of the active businesses: the closing criterion (text and date set) and the
 * deadlines of running experiments, for dates from today to today + 7, at 10:00 in the zone;
 * moments not after `now` are left out. Closed and deleted businesses remind of nothing.
 */
export function businessReminders(
  businesses: readonly Pick<
    Business,
    'id' | 'title' | 'status' | 'kill_criteria' | 'kill_date' | 'deleted_at'
  >[],
  experiments: readonly Pick<
    Experiment,
    'id' | 'business_id' | 'hypothesis' | 'deadline' | 'decision' | 'deleted_at'
  >[],
  now: Date | number,
  today: string,
  timeZone: string,
): BusinessReminder[] {
  const nowMs = typeof now === 'number' ? now : now.getTime();
  const horizon = addDays(today, BUSINESS_REMIND_DAYS);
  const inWindow = (date: string | null): date is string =>
    !!date && isIsoDate(date) && date >= today && date <= horizon;
  const active = new Map(
    businesses.filter((b) => b.status === 'active' && !b.deleted_at).map((b) => [b.id, b]),
  );
  const out: BusinessReminder[] = [];
  for (const b of active.values()) {
    const criteria = b.kill_criteria?.trim();
    if (!criteria || !inWindow(b.kill_date)) continue;
    const at = remindAt(b.kill_date, timeZone);
    if (at.epochMilliseconds <= nowMs) continue;
    out.push({
      kind: 'kill',
      keyText: `kill|${b.id}|${b.kill_date}`,
      at: new Date(at.epochMilliseconds).toISOString(),
      businessId: b.id,
      textKey: 'business.kill.bot',
      params: { title: b.title, criteria },
      hiddenTitle: '⏳',
    });
  }
  for (const e of experiments) {
    if (e.deleted_at || e.decision !== null || !active.has(e.business_id)) continue;
    if (!inWindow(e.deadline)) continue;
    const at = remindAt(e.deadline, timeZone);
    if (at.epochMilliseconds <= nowMs) continue;
    out.push({
      kind: 'exp',
      keyText: `exp|${e.id}|${e.deadline}`,
      at: new Date(at.epochMilliseconds).toISOString(),
      businessId: e.business_id,
      experimentId: e.id,
      textKey: 'business.exp.bot',
      params: { title: firstChars(e.hypothesis, REMINDER_HYPOTHESIS_CHARS) },
      hiddenTitle: '🧪',
    });
  }
  return out;
}
