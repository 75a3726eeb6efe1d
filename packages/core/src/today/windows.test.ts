import { describe, expect, it } from 'vitest';
import type { Occurrence } from '../calendar/model';
import {
  freeWindows,
  MORNING_RULE,
  morningBusy,
  occurrenceSpans,
  PLANNER_RULE,
  type MinuteSpan,
} from './windows';

const hm = (t: string) => Number(t.slice(0, 2)) * 60 + Number(t.slice(3, 5));
const span = (a: string, b: string): MinuteSpan => [hm(a), hm(b)];
const show = (ws: { start: number; end: number }[]) =>
  ws.map((w) => {
    const f = (m: number) =>
      `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
    return `${f(w.start)}-${f(w.end)}`;
  });

describe('free windows', () => {
  it.each([
    // [case, busy, now, rule, windows]
    ['no events at 07:40 search from 08:00', [], '07:40', MORNING_RULE, ['08:00-22:00']],
    ['at 09:07 from the next quarter hour', [], '09:07', MORNING_RULE, ['09:15-22:00']],
    [
      'a 10-minute gap is no morning window',
      [span('09:00', '10:00'), span('10:10', '11:00')],
      '07:00',
      MORNING_RULE,
      ['08:00-09:00', '11:00-22:00'],
    ],
    [
      'overlapping spans merge',
      [span('12:00', '14:00'), span('13:00', '13:30'), span('13:45', '15:00')],
      '08:00',
      MORNING_RULE,
      ['08:00-12:00', '15:00-22:00'],
    ],
    [
      'a span reaching past 22:00 leaves nothing after it',
      [span('20:00', '23:00')],
      '19:00',
      MORNING_RULE,
      ['19:00-20:00'],
    ],
    [
      'a span from the night before (clipped to 0) covers the morning',
      [[0, hm('09:30')]],
      '06:00',
      MORNING_RULE,
      ['09:30-22:00'],
    ],
    ['after 22:00 nothing is free', [], '22:10', MORNING_RULE, []],
    [
      'the planner keeps a 15-minute gap and rounds to 5 minutes',
      [span('09:00', '10:00'), span('10:15', '21:00')],
      '08:52',
      PLANNER_RULE,
      ['10:00-10:15', '21:00-22:00'],
    ],
    ['the planner sees nothing in 21:50-22:00', [], '21:50', PLANNER_RULE, []],
    ['a 14-minute rest is not a planner window', [], '21:46', PLANNER_RULE, []],
  ] as const)('%s', (_name, busy, now, rule, expected) => {
    expect(show(freeWindows(busy as readonly MinuteSpan[], hm(now), rule))).toEqual(expected);
  });

  it('a task due at 13:00 blocks 13:00-13:30', () => {
    const busy = morningBusy([], ['13:00', null]);
    expect(show(freeWindows(busy, hm('08:00'), MORNING_RULE))).toEqual([
      '08:00-13:00',
      '13:30-22:00',
    ]);
  });
});

const occ = (start: string, end: string, allDay = false): Occurrence =>
  ({
    event: {} as Occurrence['event'],
    key: start,
    allDay,
    start,
    end,
    recurring: false,
  }) as Occurrence;

describe('occurrence spans', () => {
  it.each([
    // [case, zone, date, occurrence, spans]
    [
      'a timed event in the zone',
      'Europe/Warsaw',
      '2026-06-10',
      occ('2026-06-10T07:00:00Z', '2026-06-10T08:30:00Z'),
      [[540, 630]],
    ],
    [
      'an event across midnight is clipped to the day',
      'Europe/Warsaw',
      '2026-06-10',
      occ('2026-06-10T20:00:00Z', '2026-06-11T01:00:00Z'),
      [[1320, 1440]],
    ],
    [
      'an event from the night before starts at 0',
      'Europe/Warsaw',
      '2026-06-10',
      occ('2026-06-09T21:00:00Z', '2026-06-10T06:00:00Z'),
      [[0, 480]],
    ],
    [
      'all-day events are not busy',
      'Europe/Warsaw',
      '2026-06-10',
      occ('2026-06-10T00:00:00Z', '2026-06-11T00:00:00Z', true),
      [],
    ],
    [
      'on the spring-forward day wall-clock minutes are kept',
      'Europe/Warsaw',
      '2026-03-29',
      // 09:00–10:00 local (UTC+2 after 02:00).
      occ('2026-03-29T07:00:00Z', '2026-03-29T08:00:00Z'),
      [[540, 600]],
    ],
    [
      'on the fall-back day too',
      'Europe/Warsaw',
      '2026-10-25',
      // 09:00–10:00 local (UTC+1 after 03:00).
      occ('2026-10-25T08:00:00Z', '2026-10-25T09:00:00Z'),
      [[540, 600]],
    ],
  ] as const)('%s', (_name, zone, date, o, expected) => {
    expect(occurrenceSpans([o], date, zone)).toEqual(expected);
  });
});
