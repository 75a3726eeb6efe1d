import { describe, expect, it } from 'vitest';
import {
  chooseGoal,
  draftErrors,
  draftToPatch,
  newEventDraft,
  occurrenceToDraft,
  toggleReminder,
  type EventDraft,
} from './editor';
import { expandEvent } from './expand';
import { makeEvent } from './test-events';

const base = (over: Partial<EventDraft> = {}): EventDraft => ({
  ...newEventDraft('2025-05-05', { calendarId: 'def-cal-personal', reminders: [10] }),
  title: 'Тренировка',
  ...over,
});

describe('a new event', () => {
  it('starts on the day at 09:00–10:00, not repeating, with 10 minutes reminder', () => {
    expect(newEventDraft('2025-05-05', { calendarId: 'c', reminders: [10] })).toEqual({
      title: '',
      allDay: false,
      date: '2025-05-05',
      startTime: '09:00',
      endTime: '10:00',
      lastDate: '2025-05-05',
      repeat: { choice: 'none', weekdays: [], end: { kind: 'never' } },
      reminders: [10],
      goalId: null,
      goalWeight: 0,
      calendarId: 'c',
      note: '',
    });
    expect(
      newEventDraft('2025-05-05', { calendarId: 'c', reminders: [], startTime: '23:30' }).endTime,
    ).toBe('00:30');
  });

  it('keeps reminders sorted and sets the goal weight with the goal', () => {
    expect(toggleReminder([10, 60], 0)).toEqual([0, 10, 60]);
    expect(toggleReminder([0, 10, 60], 10)).toEqual([0, 60]);
    expect(chooseGoal('g')).toEqual({ goalId: 'g', goalWeight: 2 });
    expect(chooseGoal(null)).toEqual({ goalId: null, goalWeight: 0 });
  });
});

describe('saving', () => {
  it.each([
    ['fine', base(), []],
    ['no title', base({ title: '  ' }), ['title']],
    ['no date', base({ date: '' }), ['date']],
    ['no calendar', base({ calendarId: null }), ['calendar']],
    ['end before start is the next day', base({ startTime: '23:00', endTime: '01:00' }), []],
    // 09:00 to 09:00 is the next day: 25 hours across the autumn change.
    [
      'longer than 24 hours',
      base({ date: '2025-10-25', startTime: '09:00', endTime: '09:00' }),
      ['too_long'],
    ],
    ['all-day has no time limit', base({ allDay: true, startTime: '09:00', endTime: '09:00' }), []],
  ])('%s', (_what, draft, errors) => {
    expect(draftErrors(draft, 'Europe/Warsaw')).toEqual(errors);
  });

  it('writes instants of the wall-clock times in the user zone, the zone in tz', () => {
    const patch = draftToPatch(
      base({
        startTime: '23:00',
        endTime: '01:00',
        repeat: { choice: 'weekly', weekdays: [], end: { kind: 'count', count: 3 } },
      }),
      'Europe/Warsaw',
    );
    expect(patch).toEqual({
      calendar_id: 'def-cal-personal',
      title: 'Тренировка',
      note: null,
      tz: 'Europe/Warsaw',
      rrule: 'FREQ=WEEKLY;BYDAY=MO;COUNT=3',
      reminders: [10],
      goal_id: null,
      goal_weight: 0,
      start_utc: '2025-05-05T21:00:00.000Z',
      end_utc: '2025-05-05T23:00:00.000Z',
      start_date: null,
      end_date: null,
    });
    expect(Object.hasOwn(patch, 'location')).toBe(false);
  });

  it.each([
    ['last day the 12th', '2025-06-12', '2025-06-13'],
    ['last day before the first', '2025-06-01', '2025-06-11'],
  ])('all-day, %s', (_what, lastDate, endDate) => {
    const patch = draftToPatch(base({ allDay: true, date: '2025-06-10', lastDate }), 'UTC');
    expect(patch).toMatchObject({
      start_date: '2025-06-10',
      end_date: endDate,
      start_utc: null,
      end_utc: null,
    });
  });
});

describe('opening an occurrence', () => {
  it('reads times in the user zone and the stored rule into the repeat fields', () => {
    const e = makeEvent({
      start_utc: '2025-05-05T21:00:00.000Z',
      end_utc: '2025-05-05T23:00:00.000Z',
      tz: 'Europe/Warsaw',
      rrule: 'FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;UNTIL=20250630T235959Z',
      reminders: [60, 10],
      goal_id: 'g',
      goal_weight: 1,
    });
    const [o] = expandEvent(
      e,
      Date.parse('2025-05-05T00:00:00Z'),
      Date.parse('2025-05-06T00:00:00Z'),
    );
    expect(occurrenceToDraft(o!, 'Europe/Warsaw')).toMatchObject({
      date: '2025-05-05',
      startTime: '23:00',
      endTime: '01:00',
      repeat: { choice: 'weekly', weekdays: ['MO'], end: { kind: 'until', date: '2025-06-30' } },
      reminders: [10, 60],
      goalId: 'g',
      goalWeight: 1,
    });
  });

  it('an all-day occurrence opens with its last day', () => {
    const e = makeEvent({ start_date: '2025-06-10', end_date: '2025-06-13' });
    const [o] = expandEvent(
      e,
      Date.parse('2025-06-10T00:00:00Z'),
      Date.parse('2025-06-11T00:00:00Z'),
    );
    expect(occurrenceToDraft(o!, 'UTC')).toMatchObject({
      allDay: true,
      date: '2025-06-10',
      lastDate: '2025-06-12',
    });
  });
});
