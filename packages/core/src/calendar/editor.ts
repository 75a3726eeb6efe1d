// The event editor's fields: defaults of a new event, the refusals, the patch a save writes
// and the fields an existing occurrence opens with.

import { addDays, instantAt, isDate, localDateTime } from './dates';
import type { EventPatch, GoalWeight, Occurrence } from './model';
import { buildRule, ruleToRepeatFields, type RepeatFields } from './rule';

export interface EventDraft {
  title: string;
  allDay: boolean;
  date: string;
  /** Timed events: "HH:MM" in the user's zone; an end not after the start is the next day. */
  startTime: string;
  endTime: string;
  /** All-day events: the last day (inclusive). */
  lastDate: string;
  repeat: RepeatFields;
  reminders: number[];
  goalId: string | null;
  goalWeight: GoalWeight;
  calendarId: string | null;
  note: string;
}

export type DraftError = 'title' | 'date' | 'calendar' | 'too_long';

const MAX_TIMED_MS = 24 * 3_600_000;

function plusHour(time: string): string {
  const [h = 0, m = 0] = time.split(':').map(Number);
  const total = (h * 60 + m + 60) % (24 * 60);
  return `${String(Math.floor(total / 60)).padStart(2, '0')}:${String(total % 60).padStart(2, '0')}`;
}

/** "Новое событие": the day at 09:00–10:00 (or the clicked time for an hour), not repeating. */
export function newEventDraft(
  date: string,
  options: {
    calendarId: string | null;
    reminders: readonly number[];
    startTime?: string;
    allDay?: boolean;
  },
): EventDraft {
  const startTime = options.startTime ?? '09:00';
  return {
    title: '',
    allDay: options.allDay ?? false,
    date,
    startTime,
    endTime: plusHour(startTime),
    lastDate: date,
    repeat: { choice: 'none', weekdays: [], end: { kind: 'never' } },
    reminders: sortReminders(options.reminders),
    goalId: null,
    goalWeight: 0,
    calendarId: options.calendarId,
    note: '',
  };
}

export function sortReminders(list: readonly number[]): number[] {
  return [...new Set(list)].sort((a, b) => a - b);
}

/** Turns a reminder option on or off; the list stays sorted. */
export function toggleReminder(list: readonly number[], minutes: number): number[] {
  return list.includes(minutes)
    ? list.filter((m) => m !== minutes)
    : sortReminders([...list, minutes]);
}

/** Choosing a goal links it directly; choosing none removes the link. */
export function chooseGoal(goalId: string | null): {
  goalId: string | null;
  goalWeight: GoalWeight;
} {
  return goalId ? { goalId, goalWeight: 2 } : { goalId: null, goalWeight: 0 };
}

/** Start and end instants (ms) of a timed draft in the zone. */
export function draftSpan(draft: EventDraft, zone: string): { start: number; end: number } {
  const start = instantAt(draft.date, draft.startTime, zone);
  let end = instantAt(draft.date, draft.endTime, zone);
  if (draft.endTime <= draft.startTime)
    end = instantAt(addDays(draft.date, 1), draft.endTime, zone);
  return { start, end };
}

/** Why the draft cannot be saved; empty when it can. */
export function draftErrors(draft: EventDraft, zone: string): DraftError[] {
  const errors: DraftError[] = [];
  if (!draft.title.trim()) errors.push('title');
  if (!isDate(draft.date)) errors.push('date');
  if (!draft.calendarId) errors.push('calendar');
  if (!draft.allDay && isDate(draft.date)) {
    const { start, end } = draftSpan(draft, zone);
    if (end - start > MAX_TIMED_MS) errors.push('too_long');
  }
  return errors;
}

/**
 * The fields a save writes: the user's zone in `tz`, timed starts and ends as instants of the
 * wall-clock times in it, all-day events ending the day after the last day. No location: a
 * stored one (Google events carry one) is kept.
 */
export function draftToPatch(draft: EventDraft, zone: string): EventPatch {
  const common: EventPatch = {
    calendar_id: draft.calendarId ?? undefined,
    title: draft.title.trim(),
    note: draft.note.trim() ? draft.note : null,
    tz: zone,
    rrule: buildRule(draft.repeat, draft.date),
    reminders: sortReminders(draft.reminders),
    goal_id: draft.goalId,
    goal_weight: draft.goalId ? draft.goalWeight : 0,
  };
  if (draft.allDay) {
    const last =
      isDate(draft.lastDate) && draft.lastDate > draft.date ? draft.lastDate : draft.date;
    return {
      ...common,
      start_utc: null,
      end_utc: null,
      start_date: draft.date,
      end_date: addDays(last, 1),
    };
  }
  const { start, end } = draftSpan(draft, zone);
  return {
    ...common,
    start_utc: new Date(start).toISOString(),
    end_utc: new Date(end).toISOString(),
    start_date: null,
    end_date: null,
  };
}

/** The editor's fields for an existing occurrence, times shown in the user's zone. */
export function occurrenceToDraft(occurrence: Occurrence, zone: string): EventDraft {
  const e = occurrence.event;
  const common = {
    title: e.title,
    repeat: ruleToRepeatFields(e.rrule),
    reminders: sortReminders(e.reminders),
    goalId: e.goal_id,
    goalWeight: e.goal_id ? e.goal_weight : (0 as GoalWeight),
    calendarId: e.calendar_id,
    note: e.note ?? '',
  };
  if (occurrence.allDay) {
    const date = occurrence.startDate ?? occurrence.key;
    const end = occurrence.endDate ?? addDays(date, 1);
    return {
      ...common,
      allDay: true,
      date,
      lastDate: addDays(end, -1),
      startTime: '09:00',
      endTime: '10:00',
    };
  }
  const start = localDateTime(Date.parse(occurrence.start), zone);
  const end = localDateTime(Date.parse(occurrence.end), zone);
  return {
    ...common,
    allDay: false,
    date: start.date,
    lastDate: start.date,
    startTime: start.time,
    endTime: end.time,
  };
}
