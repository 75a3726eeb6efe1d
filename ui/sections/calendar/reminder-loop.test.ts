import { describe, expect, it } from 'vitest';
import { makeEvent } from '@core/calendar/test-events';
import { expandEvents, type DueReminder } from '@core/calendar';
import { startReminderLoop } from './reminder-loop';

const at = (hhmm: string) => Date.parse(`2025-06-02T${hhmm}:00.000Z`);

/** A loop driven by hand: each `tick()` is one minute of the timer. */
function harness(permission: boolean[] = [true]) {
  const event = makeEvent({
    title: 'Стоматолог',
    start_utc: '2025-06-02T10:00:00.000Z',
    end_utc: '2025-06-02T11:00:00.000Z',
    reminders: [60, 0],
  });
  let now = at('08:50');
  let timer: () => void = () => undefined;
  const shown: string[] = [];
  const asked: number[] = [];
  const stop = startReminderLoop({
    now: () => now,
    occurrences: async (from, to) => {
      asked.push(from, to);
      return expandEvents([event], from, to);
    },
    permitted: async () => permission.shift() ?? true,
    show: async (title, body) => {
      shown.push(`${title}: ${body}`);
    },
    text: (d: DueReminder) =>
      d.minutes === 0 ? `Сейчас: ${d.title}` : `Через ${d.minutes} мин: ${d.title}`,
    every: (run) => {
      timer = run;
      return () => (timer = () => undefined);
    },
  });
  const settle = () => new Promise((r) => setTimeout(r, 0));
  return {
    shown,
    asked,
    stop,
    async minute(hhmm: string) {
      now = at(hhmm);
      timer();
      await settle();
      await settle();
    },
    settle,
  };
}

describe('desktop reminder loop', () => {
  it('shows a one-hour reminder of a 10:00 event between 09:00 and 09:02, once, then the start', async () => {
    const h = harness();
    await h.settle();
    expect(h.asked.slice(0, 2)).toEqual([at('08:49'), at('08:50') + 86_400_000 + 60_000]);
    await h.minute('08:59');
    expect(h.shown).toEqual([]);
    await h.minute('09:01');
    await h.minute('09:01');
    await h.minute('09:02');
    expect(h.shown).toEqual(['Ombrelune: Через 60 мин: Стоматолог']);
    await h.minute('10:00');
    expect(h.shown.at(-1)).toBe('Ombrelune: Сейчас: Стоматолог');
    h.stop();
    await h.minute('10:01');
    expect(h.shown).toHaveLength(2);
  });

  it('gives up when the permission is refused', async () => {
    const h = harness([false]);
    await h.settle();
    await h.minute('09:00');
    expect(h.asked).toEqual([]);
    expect(h.shown).toEqual([]);
  });
});
