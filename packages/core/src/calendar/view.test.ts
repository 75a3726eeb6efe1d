import { describe, expect, it } from 'vitest';
import { localDayBounds } from './dates';
import { expandEvents, occursOnDay } from './expand';
import {
  agendaDays,
  dragPatch,
  halfHourAt,
  moveToDatePatch,
  occurrencesByDate,
  resizePatch,
  stepDate,
  timeGridColumns,
  viewDates,
  viewWindow,
} from './view';
import { makeEvent } from './test-events';

const ms = (iso: string) => Date.parse(iso);
const occ = (fields: Parameters<typeof makeEvent>[0]) =>
  expandEvents([makeEvent(fields)], ms('2025-01-01T00:00:00Z'), ms('2026-01-01T00:00:00Z'))[0]!;

describe('view periods', () => {
  it.each([
    ['day', '2025-03-05', '2025-03-05', 1],
    ['week', '2025-03-05', '2025-03-03', 7],
    ['month', '2025-03-05', '2025-02-24', 42],
    ['agenda', '2025-03-05', '2025-03-05', 14],
  ] as const)('%s of %s starts on %s and has %d days', (view, date, first, days) => {
    const dates = viewDates(view, date);
    expect([dates[0], dates.length]).toEqual([first, days]);
  });

  it.each([
    ['day', '2025-03-31', 1, '2025-04-01'],
    ['week', '2025-03-31', -1, '2025-03-24'],
    ['agenda', '2025-03-31', 1, '2025-04-14'],
    ['month', '2025-01-31', 1, '2025-02-01'],
    ['month', '2025-01-15', -1, '2024-12-01'],
  ] as const)('%s from %s by %d goes to %s', (view, date, dir, expected) => {
    expect(stepDate(view, date, dir)).toBe(expected);
  });

  it('covers the local days of the view', () => {
    expect(
      viewWindow('week', '2025-03-05', 'Europe/Warsaw').map((t) => new Date(t).toISOString()),
    ).toEqual(['2025-03-02T23:00:00.000Z', '2025-03-09T23:00:00.000Z']);
  });

  it.each([
    ['a month in Warsaw', viewDates('month', '2025-03-05'), 'Europe/Warsaw'],
    ['days out of order', ['2025-03-31', '2025-03-29', '2025-03-30'], 'Europe/Warsaw'],
    ['a week in New York', viewDates('week', '2025-11-02'), 'America/New_York'],
  ])('places occurrences on the days a test of every day finds: %s', (_, dates, zone) => {
    const at = (day: string, time: string) => `${day}T${time}:00.000Z`;
    const events = dates.flatMap((day, i) => [
      // An instant at local midnight, one at the end of the day, an overnight event, a
      // three-day event, an all-day one of two days and one of a single day.
      makeEvent({
        id: `m${i}`,
        start_utc: new Date(localDayBounds(day, zone)[0]).toISOString(),
        end_utc: new Date(localDayBounds(day, zone)[0]).toISOString(),
      }),
      makeEvent({ id: `e${i}`, start_utc: at(day, '22:30'), end_utc: at(day, '23:00') }),
      makeEvent({ id: `n${i}`, start_utc: at(day, '21:00'), end_utc: at(day, '23:59') }),
      makeEvent({
        id: `l${i}`,
        start_utc: at(day, '12:00'),
        end_utc: new Date(Date.parse(at(day, '12:00')) + 3 * 86_400_000).toISOString(),
      }),
      makeEvent({
        id: `a${i}`,
        start_date: day,
        end_date: new Date(Date.parse(at(day, '00:00')) + 2 * 86_400_000)
          .toISOString()
          .slice(0, 10),
      }),
      makeEvent({ id: `d${i}`, start_date: day }),
    ]);
    const list = expandEvents(events, ms('2025-01-01T00:00:00Z'), ms('2026-01-01T00:00:00Z'));
    const byDate = occurrencesByDate(list, dates, zone);
    for (const date of dates) {
      const [from, to] = localDayBounds(date, zone);
      const on = list.filter((o) => occursOnDay(o, from, to, date));
      const expected = [...on.filter((o) => o.allDay), ...on.filter((o) => !o.allDay)];
      expect(
        byDate.get(date)?.map((o) => o.key + o.event.id),
        date,
      ).toEqual(expected.map((o) => o.key + o.event.id));
    }
  });

  it('the agenda keeps only days with events, all-day ones first', () => {
    const list = expandEvents(
      [
        makeEvent({ id: 't', start_utc: '2025-03-06T08:00:00.000Z' }),
        makeEvent({ id: 'a', start_date: '2025-03-06' }),
        makeEvent({ id: 'l', start_utc: '2025-03-19T08:00:00.000Z' }),
      ],
      ...viewWindow('agenda', '2025-03-05', 'UTC'),
    );
    expect(
      agendaDays(list, '2025-03-05', 'UTC').map((d) => [
        d.date,
        d.occurrences.map((o) => o.event.id),
      ]),
    ).toEqual([['2025-03-06', ['a', 't']]]);
  });
});

describe('dragging', () => {
  const timed = occ({
    start_utc: '2025-03-28T09:00:00.000Z',
    end_utc: '2025-03-28T10:00:00.000Z',
    tz: 'Europe/Warsaw',
  });

  it.each([
    [22, '2025-03-28T09:15:00.000Z', '2025-03-28T10:15:00.000Z'],
    [-7, '2025-03-28T09:00:00.000Z', '2025-03-28T10:00:00.000Z'],
    [1440 + 30, '2025-03-29T09:30:00.000Z', '2025-03-29T10:30:00.000Z'],
  ])('a drag by %d minutes moves in 15-minute steps', (minutes, start, end) => {
    expect(dragPatch(timed, minutes)).toEqual({ start_utc: start, end_utc: end });
  });

  it('resizing keeps at least 15 minutes', () => {
    expect(resizePatch(timed, -120).end_utc).toBe('2025-03-28T09:15:00.000Z');
    expect(resizePatch(timed, 29).end_utc).toBe('2025-03-28T10:30:00.000Z');
  });

  it('a month drop keeps the local time across a change to summer time, all-day the length', () => {
    expect(moveToDatePatch(timed, '2025-04-01', 'Europe/Warsaw')).toEqual({
      start_utc: '2025-04-01T08:00:00.000Z',
      end_utc: '2025-04-01T09:00:00.000Z',
    });
    const allDay = occ({ start_date: '2025-03-10', end_date: '2025-03-13' });
    expect(moveToDatePatch(allDay, '2025-03-20', 'UTC')).toEqual({
      start_date: '2025-03-20',
      end_date: '2025-03-23',
    });
    expect(dragPatch(allDay, 1440)).toEqual({ start_date: '2025-03-11', end_date: '2025-03-14' });
  });

  it.each([
    [0, '00:00'],
    [9 * 60 + 44, '09:30'],
    [23 * 60 + 59, '23:30'],
  ])('a double-click at minute %d starts at %s', (minutes, time) => {
    expect(halfHourAt(minutes)).toBe(time);
  });
});

describe('time grid columns', () => {
  it('clips an overnight event to each day, puts overlapping ones side by side, all-day apart', () => {
    const events = [
      makeEvent({
        id: 'night',
        start_utc: '2025-03-05T22:00:00.000Z',
        end_utc: '2025-03-06T01:00:00.000Z',
      }),
      makeEvent({
        id: 'a',
        start_utc: '2025-03-06T09:00:00.000Z',
        end_utc: '2025-03-06T10:00:00.000Z',
      }),
      makeEvent({
        id: 'b',
        start_utc: '2025-03-06T09:30:00.000Z',
        end_utc: '2025-03-06T11:00:00.000Z',
      }),
      makeEvent({ id: 'all', start_date: '2025-03-06', end_date: '2025-03-07' }),
    ];
    const occurrences = expandEvents(
      events,
      ms('2025-03-05T00:00:00Z'),
      ms('2025-03-07T00:00:00Z'),
    );
    const [d5, d6] = timeGridColumns(occurrences, ['2025-03-05', '2025-03-06'], 'Europe/London');
    const place = (c: typeof d5) =>
      c!.timed.map((p) => [p.occurrence.event.id, p.top, p.height, p.lane, p.lanes]);
    expect(place(d5)).toEqual([['night', 22 * 60, 120, 0, 1]]);
    expect(place(d6)).toEqual([
      ['night', 0, 60, 0, 1],
      ['a', 9 * 60, 60, 0, 2],
      ['b', 9 * 60 + 30, 90, 1, 2],
    ]);
    expect(d6!.allDay.map((o) => o.event.id)).toEqual(['all']);
    expect(d5!.allDay).toEqual([]);
  });
});
