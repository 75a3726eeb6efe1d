import { describe, expect, it } from 'vitest';
import { expandEvents } from '../calendar/expand';
import { makeEvent } from '../calendar/test-events';
import { buildSchedule, type HabitWithTicks, type ScheduleContext } from './schedule';

// Tuesday 10 March 2026, 11:00 in Moscow (UTC+3).
const NOW = Date.parse('2026-03-10T08:00:00.000Z');
const ZONE = 'Europe/Moscow';
const base: ScheduleContext = {
  now: NOW,
  today: '2026-03-10',
  timeZone: ZONE,
  mode: 'full',
  hiddenMedicine: 'Приём лекарства',
  hiddenHabit: 'Сделано сегодня',
};

function habit(fields: Partial<HabitWithTicks['habit']>, ticks: string[] = []): HabitWithTicks {
  return {
    habit: {
      id: 'h1',
      title: 'Зарядка',
      min_version: null,
      schedule_type: 'daily',
      schedule_json: null,
      remind_at: '20:00',
      archived: false,
      deleted_at: null,
      ...fields,
    },
    ticks: new Set(ticks),
  };
}

const events = [
  makeEvent({
    id: 'ev-meet',
    title: 'Встреча с Анной',
    start_utc: '2026-03-10T12:00:00.000Z',
    end_utc: '2026-03-10T13:00:00.000Z',
    tz: ZONE,
    reminders: [10, 60, 10],
    goal_id: 'g1',
  }),
  // Already started: left out.
  makeEvent({
    id: 'ev-past',
    start_utc: '2026-03-10T07:00:00.000Z',
    end_utc: '2026-03-10T09:00:00.000Z',
    tz: ZONE,
    reminders: [5],
  }),
  // No reminders: left out.
  makeEvent({
    id: 'ev-quiet',
    start_utc: '2026-03-11T07:00:00.000Z',
    end_utc: '2026-03-11T08:00:00.000Z',
    tz: ZONE,
  }),
  makeEvent({ id: 'ev-allday', start_date: '2026-03-11', end_date: '2026-03-12', reminders: [60] }),
];
const occurrences = expandEvents(events, NOW, NOW + 7 * 86_400_000);

const sources = {
  occurrences,
  goalTitles: new Map([['g1', 'Найти работу']]),
  medicineDoses: [
    { medicineId: 'm1', name: 'Витамин D', dose: '1 капсула', date: '2026-03-10', time: '21:00' },
    { medicineId: 'm1', name: 'Витамин D', dose: '1 капсула', date: '2026-03-12', time: '21:00' },
    // Earlier today: left out.
    { medicineId: 'm2', name: 'Аспирин', dose: null, date: '2026-03-10', time: '08:00' },
  ],
  fixed: [
    {
      keyText: 'rec|r1|2026-03-20',
      at: '2026-03-17T07:00:00.000Z',
      fullTitle: 'Аренда 30 000 ₽ 20.03',
      hiddenTitle: '💳',
    },
    {
      keyText: 'exp|x1|2026-03-10',
      at: '2026-03-10T07:00:00.000Z',
      fullTitle: 'x',
      hiddenTitle: '🧪',
    },
  ],
  habits: [
    habit({}, ['2026-03-10']),
    habit({
      id: 'h2',
      title: 'Бассейн',
      min_version: 'хотя бы 10 минут',
      schedule_type: 'weekdays',
      schedule_json: '[1]',
      remind_at: '07:30',
    }),
    habit({ id: 'h3', title: 'Архив', archived: true }),
    habit({ id: 'h4', title: 'Без напоминания', remind_at: null }),
  ],
};

describe('buildSchedule', () => {
  it('assembles every source in time order, with full titles', () => {
    const items = buildSchedule(sources, base);
    expect(items.map((i) => [i.key, i.start, i.remind_at, i.title, i.goal_title])).toEqual([
      [
        'ev-meet|2026-03-10T12:00:00.000Z',
        '2026-03-10T12:00:00.000Z',
        ['2026-03-10T11:00:00.000Z', '2026-03-10T11:50:00.000Z'],
        'Встреча с Анной',
        'Найти работу',
      ],
      [
        'med|m1|2026-03-10|21:00',
        '2026-03-10T18:00:00.000Z',
        ['2026-03-10T18:00:00.000Z'],
        '💊 Витамин D — 1 капсула',
        null,
      ],
      // Ticked today: the daily habit's first reminder is tomorrow.
      [
        'habit|h1|2026-03-11',
        '2026-03-11T17:00:00.000Z',
        ['2026-03-11T17:00:00.000Z'],
        '🔁 Зарядка',
        null,
      ],
      [
        'habit|h1|2026-03-12',
        '2026-03-12T17:00:00.000Z',
        ['2026-03-12T17:00:00.000Z'],
        '🔁 Зарядка',
        null,
      ],
      [
        'med|m1|2026-03-12|21:00',
        '2026-03-12T18:00:00.000Z',
        ['2026-03-12T18:00:00.000Z'],
        '💊 Витамин D — 1 капсула',
        null,
      ],
      [
        'habit|h1|2026-03-13',
        '2026-03-13T17:00:00.000Z',
        ['2026-03-13T17:00:00.000Z'],
        '🔁 Зарядка',
        null,
      ],
      [
        'habit|h1|2026-03-14',
        '2026-03-14T17:00:00.000Z',
        ['2026-03-14T17:00:00.000Z'],
        '🔁 Зарядка',
        null,
      ],
      [
        'habit|h1|2026-03-15',
        '2026-03-15T17:00:00.000Z',
        ['2026-03-15T17:00:00.000Z'],
        '🔁 Зарядка',
        null,
      ],
      // The weekly habit on its Monday only.
      [
        'habit|h2|2026-03-16',
        '2026-03-16T04:30:00.000Z',
        ['2026-03-16T04:30:00.000Z'],
        '🔁 Бассейн — хотя бы 10 минут',
        null,
      ],
      [
        'habit|h1|2026-03-16',
        '2026-03-16T17:00:00.000Z',
        ['2026-03-16T17:00:00.000Z'],
        '🔁 Зарядка',
        null,
      ],
      [
        'rec|r1|2026-03-20',
        '2026-03-17T07:00:00.000Z',
        ['2026-03-17T07:00:00.000Z'],
        'Аренда 30 000 ₽ 20.03',
        null,
      ],
    ]);
    expect(items.every((i) => i.night === false)).toBe(true);
  });

  it('lets no title of the user leave in hidden mode', () => {
    const items = buildSchedule(sources, { ...base, mode: 'hidden' });
    const sent = JSON.stringify(items);
    for (const word of ['Встреча', 'Найти', 'Витамин', 'капсула', 'Зарядка', 'Бассейн', 'Аренда']) {
      expect(sent).not.toContain(word);
    }
    expect(new Set(items.map((i) => i.title))).toEqual(
      new Set([null, '💊 Приём лекарства', '🔁 Сделано сегодня', '💳']),
    );
    expect(items.every((i) => i.goal_title === null)).toBe(true);
    expect(items).toHaveLength(buildSchedule(sources, base).length);
  });

  it('reminds of a daily habit today while it is not ticked and its time is ahead', () => {
    const keys = (h: HabitWithTicks) =>
      buildSchedule(
        { ...sources, occurrences: [], medicineDoses: [], fixed: [], habits: [h] },
        base,
      )
        .map((i) => i.key)
        .slice(0, 1);
    expect(keys(habit({}))).toEqual(['habit|h1|2026-03-10']);
    expect(keys(habit({}, ['2026-03-10']))).toEqual(['habit|h1|2026-03-11']);
    // 09:00 has passed today.
    expect(keys(habit({ remind_at: '09:00' }))).toEqual(['habit|h1|2026-03-11']);
  });
});
