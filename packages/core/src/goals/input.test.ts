import { describe, expect, it } from 'vitest';
import {
  goalInputMessageKey,
  isCalendarDate,
  parseGoalNumber,
  remainingGoalErrors,
  validateGoalInput,
  type GoalFormInput,
} from './input';

const base: GoalFormInput = { title: 'Пробежать марафон', level: 'year', area: 'health' };

describe('validateGoalInput errors', () => {
  it.each<[string, GoalFormInput, Record<string, string>]>([
    ['title of spaces', { title: '   ' }, { title: 'required' }],
    ['missing title', { title: undefined }, { title: 'required' }],
    ['title of 201 characters', { title: 'я'.repeat(201) }, { title: 'too_long' }],
    ['due date with slashes', { due_date: '2024/05/01' }, { due_date: 'bad_date' }],
    ['due date with one-digit day', { due_date: '2024-05-1' }, { due_date: 'bad_date' }],
    ['due date that does not exist', { due_date: '2023-02-29' }, { due_date: 'bad_date' }],
    ['progress 100.5', { progress_manual: '100.5' }, { progress_manual: 'pct_range' }],
    ['progress -1', { progress_manual: -1 }, { progress_manual: 'pct_range' }],
    [
      'linked classic goal without a source',
      { progress_mode: 'linked', linked_metric: ' ' },
      { linked_metric: 'linked_required' },
    ],
    ['an unknown level', { level: 'week' }, { level: 'required' }],
    ['no area', { area: '' }, { area: 'required' }],
    [
      'several fields at once',
      { title: '', due_date: 'soon', progress_manual: 101 },
      { title: 'required', due_date: 'bad_date', progress_manual: 'pct_range' },
    ],
  ])('%s', (_what, patch, errors) => {
    expect(validateGoalInput({ ...base, ...patch })).toEqual({ ok: false, errors });
  });

  it('has a dictionary key for each code', () => {
    expect(goalInputMessageKey('too_long')).toBe('goals.errors.too_long');
  });
});

describe('validateGoalInput accepted values', () => {
  it('normalises a full form: trims, blanks to null, numbers parsed', () => {
    const result = validateGoalInput({
      ...base,
      title: '  Пробежать марафон  ',
      description: '   ',
      metric_unit: ' км ',
      parent_id: '',
      linked_metric: '',
      start_value: '',
      target_value: '42,195',
      current_value: 'abc',
      due_date: '',
      progress_manual: '100',
      progress_mode: 'manual',
      goal_type: '',
      achievable_confirmed: true,
    });
    expect(result).toEqual({
      ok: true,
      values: {
        title: 'Пробежать марафон',
        description: null,
        level: 'year',
        area: 'health',
        parent_id: null,
        metric_unit: 'км',
        start_value: null,
        target_value: 42.195,
        current_value: null,
        due_date: null,
        progress_mode: 'manual',
        progress_manual: 100,
        linked_metric: null,
        goal_type: 'classic',
        achievable_confirmed: true,
      },
    });
  });

  it.each<[string, GoalFormInput]>([
    ['a title of exactly 200 characters', { title: 'a'.repeat(200) }],
    ['200 emoji count as 200 characters', { title: '🏃'.repeat(200) }],
    ['a leap day', { due_date: '2024-02-29' }],
    ['progress 0', { progress_manual: 0 }],
    [
      'a linked goal of another type without a source',
      { goal_type: 'target', progress_mode: 'linked' },
    ],
    ['a linked classic goal with a source', { progress_mode: 'linked', linked_metric: 'run_km' }],
  ])('accepts %s', (_what, patch) => {
    expect(validateGoalInput({ ...base, ...patch }).ok).toBe(true);
  });

  it('defaults progress mode to auto and type to classic', () => {
    const r = validateGoalInput(base);
    expect(r.ok && [r.values.progress_mode, r.values.goal_type]).toEqual(['auto', 'classic']);
  });
});

describe('parseGoalNumber', () => {
  it.each<[string | number | null | undefined, number | null]>([
    ['12', 12],
    [' -3,5 ', -3.5],
    ['1 000', 1000],
    ['.5', 0.5],
    ['1e3', 1000],
    [7, 7],
    ['', null],
    [null, null],
    [undefined, null],
    ['NaN', null],
    ['Infinity', null],
    [Number.NaN, null],
    ['12abc', null],
    ['0x10', null],
  ])('%j → %s', (value, n) => {
    expect(parseGoalNumber(value)).toBe(n);
  });
});

describe('isCalendarDate', () => {
  it.each([
    ['2024-02-29', true],
    ['2100-02-29', false],
    ['2024-04-31', false],
    ['2024-13-01', false],
    ['2024-00-10', false],
    ['24-01-01', false],
  ])('%s → %s', (value, ok) => {
    expect(isCalendarDate(value)).toBe(ok);
  });
});

describe('remainingGoalErrors', () => {
  it.each<[string, Record<string, string>, GoalFormInput, Record<string, string>]>([
    ['a fixed title loses its message', { title: 'required' }, { title: 'Бег' }, {}],
    [
      'a fixed field goes, a still wrong one stays',
      { title: 'too_long', due_date: 'bad_date' },
      { title: 'Бег', due_date: '2027-02-31' },
      { due_date: 'bad_date' },
    ],
    [
      'a new fault waits for the next save',
      { title: 'required' },
      { title: 'Бег', due_date: 'x' },
      {},
    ],
    [
      'a message changes with the fault',
      { title: 'required' },
      { title: 'я'.repeat(201) },
      { title: 'too_long' },
    ],
    ['nothing shown stays nothing', {}, { title: '' }, {}],
  ])('%s', (_what, shown, patch, left) => {
    expect(remainingGoalErrors(shown, { ...base, ...patch })).toEqual(left);
  });
});
