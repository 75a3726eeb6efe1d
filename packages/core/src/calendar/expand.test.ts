import { RRuleTemporal } from 'rrule-temporal';
import { Temporal } from 'temporal-polyfill';
import { describe, expect, it } from 'vitest';
import { localDateTime, localDayBounds } from './dates';
import { countOccurrencesBefore, expandEvent, expandEvents, occursOnDay } from './expand';
import type { Occurrence } from './model';
import { makeEvent } from './test-events';

const ms = (iso: string) => Date.parse(iso);
const keys = (e: ReturnType<typeof makeEvent>, from: string, to: string) =>
  expandEvent(e, ms(from), ms(to)).map((o) => o.key);
const localTimes = (e: ReturnType<typeof makeEvent>, from: string, to: string, zone: string) =>
  expandEvent(e, ms(from), ms(to)).map((o) => {
    const l = localDateTime(ms(o.start), zone);
    return `${l.date} ${l.time}`;
  });

describe('timed series keep their local time across daylight-saving changes', () => {
  it.each([
    // zone, first start (UTC), rule, window, expected local times, expected UTC keys
    [
      'Europe/Warsaw',
      '2025-03-24T08:00:00.000Z',
      'FREQ=WEEKLY;BYDAY=MO',
      ['2025-03-20T00:00:00Z', '2025-04-08T00:00:00Z'],
      ['2025-03-24 09:00', '2025-03-31 09:00', '2025-04-07 09:00'],
      ['2025-03-24T08:00:00.000Z', '2025-03-31T07:00:00.000Z', '2025-04-07T07:00:00.000Z'],
    ],
    [
      'Europe/Warsaw',
      '2025-10-24T07:00:00.000Z',
      'FREQ=DAILY',
      ['2025-10-25T00:00:00Z', '2025-10-28T00:00:00Z'],
      ['2025-10-25 09:00', '2025-10-26 09:00', '2025-10-27 09:00'],
      ['2025-10-25T07:00:00.000Z', '2025-10-26T08:00:00.000Z', '2025-10-27T08:00:00.000Z'],
    ],
    [
      'America/New_York',
      '2025-03-03T14:00:00.000Z',
      'FREQ=WEEKLY;BYDAY=MO',
      ['2025-03-01T00:00:00Z', '2025-03-15T00:00:00Z'],
      ['2025-03-03 09:00', '2025-03-10 09:00'],
      ['2025-03-03T14:00:00.000Z', '2025-03-10T13:00:00.000Z'],
    ],
    [
      'America/New_York',
      '2025-09-15T13:00:00.000Z',
      'FREQ=MONTHLY;BYMONTHDAY=15',
      ['2025-10-01T00:00:00Z', '2025-12-01T00:00:00Z'],
      ['2025-10-15 09:00', '2025-11-15 09:00'],
      ['2025-10-15T13:00:00.000Z', '2025-11-15T14:00:00.000Z'],
    ],
    [
      'Europe/Berlin',
      '2025-03-21T08:00:00.000Z',
      'FREQ=WEEKLY',
      ['2025-03-21T00:00:00Z', '2025-04-01T00:00:00Z'],
      ['2025-03-21 09:00', '2025-03-28 09:00'],
      ['2025-03-21T08:00:00.000Z', '2025-03-28T08:00:00.000Z'],
    ],
  ])('%s %s %s', (zone, start, rrule, [from, to], local, utc) => {
    const e = makeEvent({ start_utc: start, end_utc: null, tz: zone, rrule });
    expect(localTimes(e, from!, to!, zone)).toEqual(local);
    expect(keys(e, from!, to!)).toEqual(utc);
  });

  it.each([
    ['Europe/Warsaw', 'FREQ=DAILY'],
    ['Europe/Warsaw', 'FREQ=WEEKLY;BYDAY=MO,TH'],
    ['Europe/Warsaw', 'FREQ=MONTHLY;BYMONTHDAY=28'],
    ['America/New_York', 'FREQ=DAILY'],
    ['America/New_York', 'FREQ=WEEKLY;BYDAY=MO,TH'],
    ['America/New_York', 'FREQ=MONTHLY;BYMONTHDAY=28'],
  ])('%s %s stays at 09:00 through both changes of a year', (zone, rrule) => {
    const first = localDayBounds('2025-01-28', zone)[0] + 9 * 3_600_000;
    const e = makeEvent({ start_utc: new Date(first).toISOString(), tz: zone, rrule });
    const occ = expandEvent(e, ms('2025-01-01T00:00:00Z'), ms('2026-01-01T00:00:00Z'));
    expect(new Set(occ.map((o) => localDateTime(ms(o.start), zone).time))).toEqual(
      new Set(['09:00']),
    );
    // Winter, summer and winter again: the UTC hour changes twice.
    const utcHours = occ.map((o) => o.start.slice(11, 13));
    const changes = utcHours.filter((h, i) => i > 0 && h !== utcHours[i - 1]).length;
    expect(changes).toBe(2);
    expect(occ.at(-1)!.start.slice(0, 7)).toBe('2025-12');
  });

  it('after the Berlin change to summer time the UTC start moves by one hour', () => {
    const e = makeEvent({
      start_utc: '2025-03-24T08:00:00.000Z',
      tz: 'Europe/Berlin',
      rrule: 'FREQ=WEEKLY',
    });
    expect(keys(e, '2025-03-30T00:00:00Z', '2025-04-01T00:00:00Z')).toEqual([
      '2025-03-31T07:00:00.000Z',
    ]);
  });

  it('agrees with the library expanding in the zone itself, away from gaps', () => {
    const cases = [
      ['Europe/Warsaw', 'FREQ=WEEKLY;BYDAY=MO,TH'],
      ['America/New_York', 'FREQ=DAILY;INTERVAL=3'],
      ['America/New_York', 'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1'],
      ['Asia/Tokyo', 'FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=30'],
    ] as const;
    for (const [zone, rrule] of cases) {
      const start = Temporal.ZonedDateTime.from(`2025-01-02T18:30:00[${zone}]`);
      const e = makeEvent({
        start_utc: new Date(start.epochMilliseconds).toISOString(),
        end_utc: new Date(start.epochMilliseconds + 1_800_000).toISOString(),
        tz: zone,
        rrule,
      });
      const from = ms('2025-01-01T00:00:00Z');
      const to = ms('2027-01-01T00:00:00Z');
      const zoned = new RRuleTemporal({ rruleString: rrule, dtstart: start })
        .between(new Date(from), new Date(to), true)
        .map((z) => new Date(z.epochMilliseconds).toISOString());
      expect(
        expandEvent(e, from, to).map((o) => o.key),
        `${zone} ${rrule}`,
      ).toEqual(zoned);
    }
  });
});

describe('rules', () => {
  const t = (rrule: string, start = '2025-01-31T10:00:00.000Z', fields = {}) =>
    makeEvent({ start_utc: start, end_utc: null, tz: 'UTC', rrule, ...fields });

  it.each([
    [
      'a monthly series on the 31st skips months without one (no April)',
      t('FREQ=MONTHLY;BYMONTHDAY=31', '2025-03-31T10:00:00.000Z'),
      ['2025-03-31T10:00:00.000Z', '2025-05-31T10:00:00.000Z'],
    ],
    [
      'the last weekday of the month (BYDAY with BYSETPOS)',
      t('FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1', '2025-03-31T10:00:00.000Z'),
      ['2025-03-31T10:00:00.000Z', '2025-04-30T10:00:00.000Z', '2025-05-30T10:00:00.000Z'],
    ],
    [
      'the last Tuesday',
      t('FREQ=MONTHLY;BYDAY=-1TU', '2025-03-25T10:00:00.000Z'),
      ['2025-03-25T10:00:00.000Z', '2025-04-29T10:00:00.000Z', '2025-05-27T10:00:00.000Z'],
    ],
    [
      'COUNT ends the series',
      t('FREQ=WEEKLY;COUNT=2', '2025-03-31T10:00:00.000Z'),
      ['2025-03-31T10:00:00.000Z', '2025-04-07T10:00:00.000Z'],
    ],
    [
      'UNTIL keeps its last day',
      t('FREQ=DAILY;UNTIL=20250402T235959Z', '2025-03-31T10:00:00.000Z'),
      ['2025-03-31T10:00:00.000Z', '2025-04-01T10:00:00.000Z', '2025-04-02T10:00:00.000Z'],
    ],
    [
      'exdates are skipped',
      t('FREQ=DAILY;COUNT=3', '2025-03-31T10:00:00.000Z', {
        exdates: ['2025-04-01T10:00:00.000Z'],
      }),
      ['2025-03-31T10:00:00.000Z', '2025-04-02T10:00:00.000Z'],
    ],
    [
      'a deleted series has none',
      t('FREQ=DAILY', '2025-03-31T10:00:00.000Z', { deleted_at: '2025-04-01T00:00:00.000Z' }),
      [],
    ],
    [
      'an unreadable rule shows the event once',
      t('FREQ=FORTNIGHTLY', '2025-04-01T10:00:00.000Z'),
      ['2025-04-01T10:00:00.000Z'],
    ],
  ])('%s', (_what, event, expected) => {
    expect(keys(event, '2025-03-01T00:00:00Z', '2025-06-01T00:00:00Z')).toEqual(expected);
  });

  it('keeps occurrences overlapping [from, to): a running one in, one ending at from out', () => {
    const e = makeEvent({
      start_utc: '2025-04-01T09:00:00.000Z',
      end_utc: '2025-04-01T11:00:00.000Z',
      rrule: 'FREQ=DAILY',
    });
    expect(keys(e, '2025-04-02T10:00:00Z', '2025-04-03T09:00:00Z')).toEqual([
      '2025-04-02T09:00:00.000Z',
    ]);
    expect(keys(e, '2025-04-02T11:00:00Z', '2025-04-03T09:00:01Z')).toEqual([
      '2025-04-03T09:00:00.000Z',
    ]);
  });

  it('a single timed event has one occurrence with the key of its start, an hour by default', () => {
    const e = makeEvent({ start_utc: '2025-04-01T09:00:00.000Z' });
    expect(expandEvent(e, ms('2025-04-01T00:00:00Z'), ms('2025-04-02T00:00:00Z'))).toEqual([
      {
        event: e,
        key: '2025-04-01T09:00:00.000Z',
        allDay: false,
        start: '2025-04-01T09:00:00.000Z',
        end: '2025-04-01T10:00:00.000Z',
        recurring: false,
      },
    ]);
  });
});

describe('all-day events', () => {
  it.each([
    ['UTC+3', 'Europe/Moscow'],
    ['UTC−5', 'America/Bogota'],
  ])(
    'a single all-day event on the 10th is on the 10th in %s, not on the 9th or 11th',
    (_o, zone) => {
      const e = makeEvent({ start_date: '2025-06-10' });
      for (const [date, expected] of [
        ['2025-06-09', false],
        ['2025-06-10', true],
        ['2025-06-11', false],
      ] as const) {
        const [from, to] = localDayBounds(date, zone);
        const on = expandEvents([e], from, to).filter((o) => occursOnDay(o, from, to, date));
        expect(on.length > 0, `${zone} ${date}`).toBe(expected);
      }
    },
  );

  it('from the 10th with end_date the 13th covers the 10th, 11th and 12th', () => {
    const e = makeEvent({ start_date: '2025-06-10', end_date: '2025-06-13' });
    const [o] = expandEvent(e, ms('2025-06-01T00:00:00Z'), ms('2025-07-01T00:00:00Z'));
    expect(o).toMatchObject({
      key: '2025-06-10',
      allDay: true,
      startDate: '2025-06-10',
      endDate: '2025-06-13',
      start: '2025-06-10T00:00:00.000Z',
      end: '2025-06-13T00:00:00.000Z',
    });
    const on = (d: string) => occursOnDay(o!, 0, 0, d);
    expect(['2025-06-09', '2025-06-10', '2025-06-11', '2025-06-12', '2025-06-13'].map(on)).toEqual([
      false,
      true,
      true,
      true,
      false,
    ]);
  });

  it('a repeating all-day event expands on dates, with a day of margin and exdates', () => {
    const e = makeEvent({
      start_date: '2025-06-02',
      end_date: '2025-06-04',
      rrule: 'FREQ=WEEKLY;BYDAY=MO',
      exdates: ['2025-06-16'],
    });
    // Window: 2025-06-15T21:00Z–2025-06-23T21:00Z (Moscow week of the 16th).
    expect(keys(e, '2025-06-15T21:00:00Z', '2025-06-23T21:00:00Z')).toEqual(['2025-06-23']);
    // Margin: the two-day occurrence of the 9th ends at the 11th, more than a day before.
    expect(keys(e, '2025-06-12T00:00:00Z', '2025-06-13T00:00:00Z')).toEqual([]);
    expect(keys(e, '2025-06-11T23:00:00Z', '2025-06-13T00:00:00Z')).toEqual(['2025-06-09']);
  });
});

describe('countOccurrencesBefore', () => {
  it.each([
    ['timed, the fourth occurrence', 'FREQ=DAILY;COUNT=10', '2025-04-04T09:00:00.000Z', 3],
    ['timed, the first', 'FREQ=DAILY;COUNT=10', '2025-04-01T09:00:00.000Z', 0],
    ['timed, exdates still count', 'FREQ=DAILY', '2025-04-03T09:00:00.000Z', 2],
  ])('%s', (_what, rrule, key, expected) => {
    const e = makeEvent({
      start_utc: '2025-04-01T09:00:00.000Z',
      tz: 'Europe/Warsaw',
      rrule,
      exdates: ['2025-04-02T09:00:00.000Z'],
    });
    expect(countOccurrencesBefore(e, key)).toBe(expected);
  });

  it('counts all-day series by date', () => {
    const e = makeEvent({ start_date: '2025-04-01', rrule: 'FREQ=WEEKLY;COUNT=5' });
    expect(countOccurrencesBefore(e, '2025-04-15')).toBe(2);
    expect(countOccurrencesBefore(e, '2025-04-01')).toBe(0);
  });
});

describe('a window years after the series start gives what walking from the start gives', () => {
  // The expansion starts old DAILY and WEEKLY series near the window; these compare it with the
  // same series expanded from its first occurrence and cut to the window.
  it.each([
    ['Europe/Warsaw', 'FREQ=DAILY'],
    ['Europe/Warsaw', 'FREQ=DAILY;INTERVAL=3'],
    ['America/New_York', 'FREQ=WEEKLY;BYDAY=MO,WE,FR'],
    ['America/New_York', 'FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=MO'],
    ['Europe/Moscow', 'FREQ=WEEKLY;INTERVAL=3'],
    ['Europe/Berlin', 'FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1'],
    ['Europe/Berlin', 'FREQ=DAILY;UNTIL=20251026T235959Z'],
    ['Europe/Berlin', 'FREQ=DAILY;COUNT=1100'],
    ['UTC', 'FREQ=MONTHLY;BYDAY=-1FR'],
  ])('%s %s', (zone, rrule) => {
    const start = '2023-01-04T21:30:00.000Z';
    const far = ['2025-10-20T00:00:00Z', '2025-11-20T00:00:00Z'] as const;
    const timed = makeEvent({
      tz: zone,
      start_utc: start,
      end_utc: '2023-01-04T23:00:00.000Z',
      rrule,
      exdates: ['2025-10-29T21:30:00.000Z'],
    });
    const allDay = makeEvent({ start_date: '2023-01-04', end_date: '2023-01-06', rrule });
    // Windows a few days apart start the rule from different places.
    for (const shift of [0, 5, 11, 19, 26]) {
      const from = ms(far[0]) + shift * 86_400_000;
      const to = ms(far[1]) + shift * 86_400_000;
      // What the window keeps: overlap for timed occurrences, a day of margin for all-day ones.
      const kept = (o: Occurrence) =>
        (o.allDay ? ms(o.end) > from - 86_400_000 : ms(o.end) > from) &&
        (o.allDay ? ms(o.start) < to + 86_400_000 : ms(o.start) < to);
      for (const event of [timed, allDay]) {
        const direct = expandEvent(event, from, to);
        const walked = expandEvent(event, ms('2023-01-01T00:00:00Z'), to).filter(kept);
        if (shift === 0) expect(direct.length).toBeGreaterThan(0);
        expect(direct.map((o) => o.key)).toEqual(walked.map((o) => o.key));
      }
    }
  });
});

describe('a series expanded again over the same window', () => {
  it('follows every change of the row and hands out the row it was given', () => {
    const base = {
      id: 's',
      start_utc: '2025-03-03T08:00:00.000Z',
      end_utc: '2025-03-03T09:00:00.000Z',
      tz: 'Europe/Warsaw',
      rrule: 'FREQ=WEEKLY;BYDAY=MO',
    };
    const [from, to] = ['2025-03-01T00:00:00Z', '2025-04-01T00:00:00Z'];
    const first = makeEvent(base);
    expect(keys(first, from, to)).toHaveLength(5);
    const again = makeEvent({ ...base, title: 'Другое' });
    expect(expandEvent(again, ms(from), ms(to)).every((o) => o.event === again)).toBe(true);
    expect(expandEvent(again, ms(from), ms(to))).toEqual(
      expandEvent(first, ms(from), ms(to)).map((o) => ({ ...o, event: again })),
    );
    // Each change seen against a row expanded just before with the other fields.
    const cases: [Parameters<typeof makeEvent>[0], string[]][] = [
      [{ rrule: 'FREQ=WEEKLY;BYDAY=MO;COUNT=2' }, ['03T08', '10T08']],
      [{ start_utc: '2025-03-24T06:00:00.000Z' }, ['24T06', '31T05']],
      [{ tz: 'America/New_York' }, ['03T08', '10T07', '17T07', '24T07', '31T07']],
      [{ exdates: ['2025-03-10T08:00:00.000Z'] }, ['03T08', '17T08', '24T08', '31T07']],
      [{ start_date: '2025-03-24', start_utc: null, end_utc: null }, ['24', '31']],
    ];
    for (const [change, expected] of cases) {
      expect(
        keys(makeEvent({ ...base, ...change }), from, to).map((k) => k.slice(8, 13)),
        JSON.stringify(change),
      ).toEqual(expected);
    }
    const longer = makeEvent({ ...base, end_utc: '2025-03-03T10:00:00.000Z' });
    expect(expandEvent(longer, ms(from), ms(to))[0]?.end).toBe('2025-03-03T10:00:00.000Z');
  });
});
