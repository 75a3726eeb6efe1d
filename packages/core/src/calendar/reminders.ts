// Desktop reminders: which (event, occurrence, minutes) announcements are due at an instant.

import { DAY_MS } from './model';
import type { Occurrence } from './model';

export const REMINDER_TICK_MS = 60_000;
/** A reminder moment counts while it has passed by less than this. */
export const REMINDER_GRACE_MS = 120_000;

export interface DueReminder {
  /** Event id, occurrence key and minutes: announced once per run. */
  id: string;
  eventId: string;
  key: string;
  minutes: number;
  title: string;
  /** start − minutes. */
  at: string;
}

/** The window of occurrences a tick looks at: one minute back to a day and a minute ahead. */
export function reminderWindow(now: number): { from: number; to: number } {
  return { from: now - REMINDER_TICK_MS, to: now + DAY_MS + REMINDER_TICK_MS };
}

export function reminderId(eventId: string, key: string, minutes: number): string {
  return `${eventId}|${key}|${minutes}`;
}

/**
 * Reminders of timed occurrences whose moment (start − m minutes) has passed by less than two
 * minutes at `now` and that are not in `announced`, in moment order.
 */
export function dueReminders(
  occurrences: readonly Occurrence[],
  now: number,
  announced: ReadonlySet<string>,
): DueReminder[] {
  const due: DueReminder[] = [];
  for (const o of occurrences) {
    if (o.allDay) continue;
    const start = Date.parse(o.start);
    for (const m of new Set(o.event.reminders)) {
      if (typeof m !== 'number' || !Number.isFinite(m)) continue;
      const at = start - m * 60_000;
      const passed = now - at;
      if (passed < 0 || passed >= REMINDER_GRACE_MS) continue;
      const id = reminderId(o.event.id, o.key, m);
      if (announced.has(id)) continue;
      due.push({
        id,
        eventId: o.event.id,
        key: o.key,
        minutes: m,
        title: o.event.title,
        at: new Date(at).toISOString(),
      });
    }
  }
  return due.sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));
}

/** One tick: the reminders to show now and the announced set to carry to the next tick. */
export function reminderTick(
  occurrences: readonly Occurrence[],
  now: number,
  announced: ReadonlySet<string>,
): { due: DueReminder[]; announced: Set<string> } {
  const due = dueReminders(occurrences, now, announced);
  const next = new Set(announced);
  for (const d of due) next.add(d.id);
  return { due, announced: next };
}

/** Which text a reminder shows: "Сейчас: …" at the start, "Через {min} мин: …" before it. */
export function reminderTextKind(minutes: number): 'now' | 'before' {
  return minutes === 0 ? 'now' : 'before';
}
