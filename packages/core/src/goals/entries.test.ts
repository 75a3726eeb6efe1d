import { describe, expect, it } from 'vitest';
import { checkGoalValue, defaultValueDate, milestoneTitle, valueSpan } from './entries';
import { progressLogUpserts } from './history';

const goal = { created_at: '2026-03-01T09:00:00.000Z', due_date: '2026-03-31' };
const span = valueSpan(goal, '2026-03-16', 'UTC');

describe('checkGoalValue', () => {
  it.each([
    [
      { date: '2026-03-10', value: '7,5', note: '  после бега ' },
      { ok: true, date: '2026-03-10', value: 7.5, note: 'после бега' },
    ],
    [
      { date: '2026-03-01', value: '12', note: '   ' },
      { ok: true, date: '2026-03-01', value: 12, note: null },
    ],
    [
      { date: '2026-03-31', value: 3 },
      { ok: true, date: '2026-03-31', value: 3, note: null },
    ],
    [
      { date: '2026-03-10', value: 'семь' },
      { ok: false, code: 'bad_number' },
    ],
    [
      { date: '2026-03-10', value: '' },
      { ok: false, code: 'bad_number' },
    ],
    [
      { date: '2026-03-10', value: '7,5,1' },
      { ok: false, code: 'bad_number' },
    ],
    [
      { date: '2026-03-10', value: Number.NaN },
      { ok: false, code: 'bad_number' },
    ],
    [
      { date: '2026-02-30', value: '1' },
      { ok: false, code: 'bad_date' },
    ],
    [
      { date: '2026-02-28', value: '1' },
      { ok: false, code: 'out_of_span' },
    ],
    [
      { date: '2026-04-01', value: '1' },
      { ok: false, code: 'out_of_span' },
    ],
  ])('%j', (input, result) => {
    expect(checkGoalValue(input, span)).toEqual(result);
  });

  it('a goal without a due date takes values up to today', () => {
    const open = valueSpan({ ...goal, due_date: null }, '2026-05-02', 'UTC');
    expect(open).toEqual({ from: '2026-03-01', to: '2026-05-02' });
    expect(checkGoalValue({ date: '2026-05-03', value: '1' }, open)).toEqual({
      ok: false,
      code: 'out_of_span',
    });
  });

  it('starts the date row on today, kept inside the span', () => {
    expect(defaultValueDate(span, '2026-03-16')).toBe('2026-03-16');
    expect(defaultValueDate(span, '2026-05-01')).toBe('2026-03-31');
    expect(defaultValueDate(span, '2026-01-01')).toBe('2026-03-01');
  });
});

describe('milestoneTitle', () => {
  it.each([
    ['  Найти зал ', 'Найти зал'],
    ['   ', null],
    ['', null],
  ])('%j', (text, title) => {
    expect(milestoneTitle(text)).toBe(title);
  });
});

describe('progressLogUpserts', () => {
  it('logs a goal only when its value, to one decimal, moved or was never logged', () => {
    const progress = new Map([
      ['same', 33.333],
      ['moved', 40.06],
      ['new', 0],
    ]);
    const latest = new Map([
      ['same', 33.3],
      ['moved', 40],
    ]);
    expect(progressLogUpserts(progress, latest)).toEqual([
      { goal_id: 'moved', progress: 40.1 },
      { goal_id: 'new', progress: 0 },
    ]);
  });
});
