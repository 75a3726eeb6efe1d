import { describe, expect, it } from 'vitest';
import { expandEvents } from './expand';
import { dueReminders, reminderTick, reminderWindow, type DueReminder } from './reminders';
import { makeEvent } from './test-events';

const ms = (iso: string) => Date.parse(iso);

describe('reminders', () => {
  const event = makeEvent({
    id: 'm',
    title: 'Встреча',
    start_utc: '2025-05-05T10:00:00.000Z',
    reminders: [60, 0],
  });

  it('a one-hour reminder of a 10:00 event fires between 09:00 and 09:02, once per run', () => {
    // The loop: a tick at start-up (08:58:30) and then every 60 s, with an injected clock.
    let announced = new Set<string>();
    const fired: { at: number; due: DueReminder }[] = [];
    for (let now = ms('2025-05-05T08:58:30Z'); now < ms('2025-05-05T09:10:00Z'); now += 60_000) {
      const { from, to } = reminderWindow(now);
      const tick = reminderTick(expandEvents([event], from, to), now, announced);
      announced = tick.announced;
      for (const due of tick.due) fired.push({ at: now, due });
    }
    expect(fired).toHaveLength(1);
    const [first] = fired;
    expect(first!.at).toBeGreaterThanOrEqual(ms('2025-05-05T09:00:00Z'));
    expect(first!.at).toBeLessThan(ms('2025-05-05T09:02:00Z'));
    expect(first!.due).toMatchObject({ eventId: 'm', minutes: 60, title: 'Встреча' });
  });

  it.each([
    ['just before the moment', '2025-05-05T08:59:59.999Z', []],
    ['at the moment', '2025-05-05T09:00:00.000Z', [60]],
    ['almost two minutes late', '2025-05-05T09:01:59.999Z', [60]],
    ['two minutes late', '2025-05-05T09:02:00.000Z', []],
    ['at the start', '2025-05-05T10:00:30.000Z', [0]],
  ])('%s', (_what, now, minutes) => {
    const t = ms(now);
    const { from, to } = reminderWindow(t);
    const due = dueReminders(expandEvents([event], from, to), t, new Set());
    expect(due.map((d) => d.minutes)).toEqual(minutes);
  });

  it('each occurrence of a series is announced on its own; all-day events never', () => {
    const daily = makeEvent({
      id: 'd',
      start_utc: '2025-05-05T10:00:00.000Z',
      rrule: 'FREQ=DAILY',
      reminders: [10],
    });
    const allDay = makeEvent({ id: 'a', start_date: '2025-05-06', reminders: [0, 10] });
    const now = ms('2025-05-06T09:50:00Z');
    const { from, to } = reminderWindow(now);
    const due = dueReminders(
      expandEvents([daily, allDay], from, to),
      now,
      new Set(['d|2025-05-05T10:00:00.000Z|10']),
    );
    expect(due.map((d) => d.id)).toEqual(['d|2025-05-06T10:00:00.000Z|10']);
  });
});
