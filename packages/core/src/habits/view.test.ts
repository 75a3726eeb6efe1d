import { describe, expect, it } from 'vitest';
import type { Habit } from './model';
import type { HabitStats } from './stats';
import { clampTimes, habitBadges, habitForm, habitFromForm, type HabitForm } from './view';

const TODAY = '2026-03-11';
const stats = (patch: Partial<HabitStats> = {}): HabitStats => ({
  streak: 4,
  frozenThisWeek: true,
  comeBack: true,
  rate30: 0.666,
  weekDone: 2,
  ...patch,
});
const habit = (patch: Partial<Habit> = {}): Habit => ({
  id: 'h',
  title: 'Вода',
  min_version: null,
  schedule_type: 'daily',
  schedule_json: null,
  goal_id: null,
  remind_at: null,
  streaks_enabled: true,
  archived: false,
  sort: 1,
  created_at: '2026-03-01T00:00:00.000Z',
  updated_at: '2026-03-01T00:00:00.000Z',
  deleted_at: null,
  ...patch,
});

describe('habitBadges', () => {
  it('shows flame, freeze and hint of a daily habit with streaks on', () => {
    expect(habitBadges(habit(), stats(), new Set(), TODAY)).toEqual({
      tickedToday: false,
      comeBack: true,
      streak: { value: 4, unit: 'days', lit: true },
      frozen: true,
      week: null,
      ratePercent: 67,
    });
  });
  it('hides flame, freeze and hint when streaks are off; rate and week stay', () => {
    const weekly = habit({
      streaks_enabled: false,
      schedule_type: 'times_per_week',
      schedule_json: '{"times":4}',
    });
    expect(habitBadges(weekly, stats(), new Set(), TODAY)).toMatchObject({
      comeBack: false,
      streak: null,
      frozen: false,
      week: { done: 2, of: 4 },
      ratePercent: 67,
    });
  });
  it('counts weeks for a weekly-count habit and drops the hint once ticked', () => {
    const weekly = habit({ schedule_type: 'times_per_week', schedule_json: 'bad' });
    expect(habitBadges(weekly, stats({ streak: 0 }), new Set([TODAY]), TODAY)).toMatchObject({
      tickedToday: true,
      comeBack: false,
      streak: { value: 0, unit: 'weeks', lit: false },
      week: { done: 2, of: 3 },
    });
  });
});

describe('habit editor', () => {
  const form = (patch: Partial<HabitForm> = {}): HabitForm => ({ ...habitForm(), ...patch });

  it('starts a new habit daily, Monday to Friday, three a week, streaks on', () => {
    expect(habitForm()).toEqual({
      title: '',
      min_version: '',
      schedule_type: 'daily',
      weekdays: [1, 2, 3, 4, 5],
      times: 3,
      goal_id: null,
      remind_at: '',
      streaks_enabled: true,
    });
    expect(
      habitForm(habit({ schedule_type: 'weekdays', schedule_json: '[2,4]', remind_at: '08:00' })),
    ).toMatchObject({ schedule_type: 'weekdays', weekdays: [2, 4], times: 3, remind_at: '08:00' });
  });

  it.each<[string, Partial<HabitForm>, ReturnType<typeof habitFromForm>]>([
    ['a blank title', { title: '  ' }, { ok: false, reason: 'title' }],
    [
      'no weekday',
      { title: 'x', schedule_type: 'weekdays', weekdays: [] },
      { ok: false, reason: 'weekdays' },
    ],
    [
      'weekdays sorted, texts trimmed, a bad reminder dropped',
      {
        title: ' Бег ',
        min_version: '  5 минут ',
        schedule_type: 'weekdays',
        weekdays: [5, 1, 3],
        remind_at: '7:5',
        goal_id: 'g',
      },
      {
        ok: true,
        fields: {
          title: 'Бег',
          min_version: '5 минут',
          schedule_type: 'weekdays',
          schedule_json: '[1,3,5]',
          goal_id: 'g',
          remind_at: null,
          streaks_enabled: true,
        },
      },
    ],
    [
      'a weekly count held within 1–7, a reminder kept, streaks off',
      {
        title: 'x',
        schedule_type: 'times_per_week',
        times: 12,
        remind_at: '21:30',
        streaks_enabled: false,
        goal_id: '',
      },
      {
        ok: true,
        fields: {
          title: 'x',
          min_version: null,
          schedule_type: 'times_per_week',
          schedule_json: '{"times":7}',
          goal_id: null,
          remind_at: '21:30',
          streaks_enabled: false,
        },
      },
    ],
    [
      'daily stores no schedule',
      { title: 'x', weekdays: [] },
      {
        ok: true,
        fields: {
          title: 'x',
          min_version: null,
          schedule_type: 'daily',
          schedule_json: null,
          goal_id: null,
          remind_at: null,
          streaks_enabled: true,
        },
      },
    ],
  ])('%s', (_what, patch, expected) => {
    expect(habitFromForm(form(patch))).toEqual(expected);
  });

  it.each([
    [0, 1],
    [8, 7],
    [4, 4],
    [Number.NaN, 3],
  ])('clampTimes(%d) = %d', (n, held) => {
    expect(clampTimes(n)).toBe(held);
  });
});
