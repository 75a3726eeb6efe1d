import { describe, expect, it } from 'vitest';
import {
  UNTITLED,
  googleBody,
  instanceId,
  localChangeWins,
  occurrenceKey,
  parseExdates,
  remoteFields,
  untilToInstant,
  untilToWallClock,
  type GoogleEvent,
  type PushedEvent,
} from './mapping';

describe('a Google event as local fields', () => {
  it.each<[string, GoogleEvent, Record<string, unknown> | null]>([
    [
      'timed, zone kept, text trimmed, empty description as null',
      {
        id: 'a',
        summary: '  Планёрка ',
        description: '',
        location: 'Офис',
        start: { dateTime: '2025-03-03T09:00:00+03:00', timeZone: 'Europe/Moscow' },
        end: { dateTime: '2025-03-03T10:30:00+03:00', timeZone: 'Europe/Moscow' },
      },
      {
        title: 'Планёрка',
        note: null,
        location: 'Офис',
        start_utc: '2025-03-03T06:00:00.000Z',
        end_utc: '2025-03-03T07:30:00.000Z',
        tz: 'Europe/Moscow',
        start_date: null,
        end_date: null,
        rrule: null,
        exdates: [],
        reminders: [],
      },
    ],
    [
      'all-day with Google exclusive end, no title, default reminders',
      {
        id: 'b',
        start: { date: '2025-05-01' },
        end: { date: '2025-05-03' },
        reminders: { useDefault: true },
      },
      {
        title: UNTITLED,
        start_utc: null,
        end_utc: null,
        tz: null,
        start_date: '2025-05-01',
        end_date: '2025-05-03',
        reminders: [10],
      },
    ],
    [
      'timed without an end, reminders largest first',
      {
        id: 'c',
        summary: 'x',
        start: { dateTime: '2025-03-03T09:00:00Z' },
        reminders: { overrides: [{ minutes: 5 }, { minutes: 60 }, { minutes: 15 }] },
      },
      { end_utc: null, tz: null, reminders: [60, 15, 5] },
    ],
    [
      'a series: UNTIL in UTC becomes wall-clock time of the zone, EXDATE read',
      {
        id: 'd',
        summary: 'x',
        start: { dateTime: '2025-03-03T09:00:00+03:00', timeZone: 'Europe/Moscow' },
        end: { dateTime: '2025-03-03T10:00:00+03:00', timeZone: 'Europe/Moscow' },
        recurrence: [
          'RRULE:FREQ=DAILY;UNTIL=20250310T060000Z',
          'EXDATE;TZID=Europe/Moscow:20250305T090000',
        ],
      },
      { rrule: 'FREQ=DAILY;UNTIL=20250310T090000Z', exdates: ['2025-03-05T06:00:00.000Z'] },
    ],
    [
      'an all-day series keeps a date UNTIL',
      {
        id: 'e',
        summary: 'x',
        start: { date: '2025-03-03' },
        end: { date: '2025-03-04' },
        recurrence: ['RRULE:FREQ=WEEKLY;UNTIL=20250331', 'EXDATE;VALUE=DATE:20250310,20250317'],
      },
      { rrule: 'FREQ=WEEKLY;UNTIL=20250331', exdates: ['2025-03-10', '2025-03-17'] },
    ],
    ['no start', { id: 'f', summary: 'x' }, null],
  ])('%s', (_name, event, expected) => {
    const got = remoteFields(event);
    if (expected === null) expect(got).toBeNull();
    else expect(got).toMatchObject(expected);
  });
});

describe('EXDATE values', () => {
  it.each<[string, string[], string | null, string[]]>([
    [
      'UTC instants',
      ['EXDATE:20250101T090000Z,20250102T090000Z'],
      null,
      ['2025-01-01T09:00:00.000Z', '2025-01-02T09:00:00.000Z'],
    ],
    [
      'local time in the line zone',
      ['EXDATE;TZID=America/New_York:20250701T090000'],
      'Europe/Moscow',
      ['2025-07-01T13:00:00.000Z'],
    ],
    [
      'local time in the start zone without TZID',
      ['EXDATE:20250101T090000'],
      'Europe/Berlin',
      ['2025-01-01T08:00:00.000Z'],
    ],
    [
      'local time in UTC without any zone',
      ['EXDATE:20250101T090000'],
      null,
      ['2025-01-01T09:00:00.000Z'],
    ],
    ['a date without a time part', ['EXDATE:20250101'], null, ['2025-01-01']],
    [
      'RRULE lines and rubbish skipped',
      ['RRULE:FREQ=DAILY', 'EXDATE:garbage,20250101'],
      null,
      ['2025-01-01'],
    ],
  ])('%s', (_n, lines, zone, expected) => {
    expect(parseExdates(lines, zone)).toEqual(expected);
  });
});

describe('UNTIL between Google and the local expansion', () => {
  it.each([
    [
      'summer in New York',
      'FREQ=DAILY;UNTIL=20250710T130000Z',
      'America/New_York',
      'FREQ=DAILY;UNTIL=20250710T090000Z',
    ],
    [
      'winter in Berlin',
      'FREQ=WEEKLY;BYDAY=MO;UNTIL=20250120T080000Z',
      'Europe/Berlin',
      'FREQ=WEEKLY;BYDAY=MO;UNTIL=20250120T090000Z',
    ],
    [
      'a date UNTIL stays',
      'FREQ=DAILY;UNTIL=20250110',
      'Europe/Berlin',
      'FREQ=DAILY;UNTIL=20250110',
    ],
    ['no UNTIL', 'FREQ=DAILY;COUNT=3', 'Europe/Berlin', 'FREQ=DAILY;COUNT=3'],
  ])('%s', (_n, google, zone, local) => {
    expect(untilToWallClock(google, zone)).toBe(local);
    expect(untilToInstant(local, zone)).toBe(google);
  });
});

describe('occurrence keys and instance ids', () => {
  it.each([
    [{ date: '2025-01-01' }, '2025-01-01', 's_20250101'],
    [{ dateTime: '2025-01-01T12:00:00+03:00' }, '2025-01-01T09:00:00.000Z', 's_20250101T090000Z'],
  ])('%j', (original, key, instance) => {
    expect(occurrenceKey(original)).toBe(key);
    expect(instanceId('s', key)).toBe(instance);
  });
  it('no original start has no key', () => {
    expect(occurrenceKey(undefined)).toBeNull();
  });
});

const base: PushedEvent = {
  title: 'Бег',
  note: null,
  location: null,
  start_utc: '2025-03-03T06:00:00.000Z',
  end_utc: null,
  tz: null,
  start_date: null,
  end_date: null,
  rrule: null,
  exdates: [],
  reminders: [],
};

describe('the body sent to Google', () => {
  it('a timed event without an end lasts an hour, in the effective zone, with empty texts', () => {
    expect(googleBody(base, 'Europe/Moscow')).toEqual({
      summary: 'Бег',
      description: '',
      location: '',
      reminders: { useDefault: false, overrides: [] },
      start: { dateTime: '2025-03-03T06:00:00.000Z', timeZone: 'Europe/Moscow' },
      end: { dateTime: '2025-03-03T07:00:00.000Z', timeZone: 'Europe/Moscow' },
      recurrence: [],
    });
  });

  it('an all-day event without an end is one day; only five reminders go', () => {
    const body = googleBody(
      { ...base, start_utc: null, start_date: '2025-03-03', reminders: [1, 2, 3, 4, 5, 6, 7] },
      'UTC',
    );
    expect(body.start).toEqual({ date: '2025-03-03' });
    expect(body.end).toEqual({ date: '2025-03-04' });
    expect(body.reminders.overrides.map((o) => o.minutes)).toEqual([1, 2, 3, 4, 5]);
    expect(body.reminders.overrides.every((o) => o.method === 'popup')).toBe(true);
  });

  it('a series sends its rule with UTC UNTIL and exceptions, leaving out overridden ones', () => {
    const body = googleBody(
      {
        ...base,
        tz: 'Europe/Moscow',
        rrule: 'FREQ=DAILY;UNTIL=20250310T090000Z',
        exdates: ['2025-03-04T06:00:00.000Z', '2025-03-05T06:00:00.000Z'],
      },
      'UTC',
      { keepKeys: ['2025-03-05T06:00:00.000Z'] },
    );
    expect(body.start.timeZone).toBe('Europe/Moscow');
    expect(body.recurrence).toEqual([
      'RRULE:FREQ=DAILY;UNTIL=20250310T060000Z',
      'EXDATE:20250304T060000Z',
    ]);
    const allDay = googleBody(
      {
        ...base,
        start_utc: null,
        start_date: '2025-03-03',
        rrule: 'FREQ=WEEKLY',
        exdates: ['2025-03-10'],
      },
      'UTC',
    );
    expect(allDay.recurrence).toEqual(['RRULE:FREQ=WEEKLY', 'EXDATE;VALUE=DATE:20250310']);
  });

  it('an override carries no recurrence', () => {
    expect(
      googleBody({ ...base, rrule: 'FREQ=DAILY' }, 'UTC', { override: true }),
    ).not.toHaveProperty('recurrence');
  });
});

describe('which side wins a conflict', () => {
  const local = (dirty: boolean, updated: string, deleted: string | null = null) => ({
    gsync_dirty: dirty,
    updated_at: updated,
    deleted_at: deleted,
  });
  it.each<[string, ReturnType<typeof local> | null, string | undefined, boolean]>([
    ['nothing local', null, '2025-01-01T10:00:00.000Z', false],
    [
      'local sent already',
      local(false, '2025-01-02T00:00:00.000Z'),
      '2025-01-01T10:00:00.000Z',
      false,
    ],
    ['local edit later', local(true, '2025-01-01T10:00:01.000Z'), '2025-01-01T10:00:00.000Z', true],
    ['same instant: local', local(true, '2025-01-01T10:00:00.000Z'), '2025-01-01T10:00:00Z', true],
    [
      'Google edit later',
      local(true, '2025-01-01T09:59:59.999Z'),
      '2025-01-01T10:00:00.000Z',
      false,
    ],
    ['Google without updated', local(true, '2025-01-01T09:00:00.000Z'), undefined, true],
    [
      'a local deletion not sent',
      local(true, '2025-01-01T09:00:00.000Z', '2025-01-01T09:00:00.000Z'),
      '2025-01-02T00:00:00.000Z',
      true,
    ],
  ])('%s', (_n, l, updated, wins) => {
    expect(localChangeWins(l, updated)).toBe(wins);
  });
});
