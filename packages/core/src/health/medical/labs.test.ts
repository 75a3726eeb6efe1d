import { describe, expect, it } from 'vitest';
import {
  formatReference,
  groupLabs,
  labForm,
  labFromForm,
  labNumber,
  labStatus,
  newLabForm,
  nextLabForm,
  parseReference,
  visitFromForm,
  newVisitForm,
  type LabRow,
} from './labs';

const row = (over: Partial<LabRow>): LabRow => ({
  id: 'x',
  date: '2025-03-01',
  panel: 'Общий анализ крови',
  indicator: 'Гемоглобин',
  value: '130',
  unit: 'г/л',
  ref_low: null,
  ref_high: null,
  lab: null,
  note: null,
  ...over,
});

describe('lab values and references', () => {
  it.each([
    ['5,6 ммоль/л', 5.6],
    [' - 1 2 . 5', -12.5],
    ['<0.1', 0.1],
    ['отрицательно', null],
    ['1,2,3', 1.2],
  ])('first number of %j → %s', (value, n) => {
    expect(labNumber(value)).toBe(n);
  });

  it.each([
    ['5,6 ммоль/л', 3.3, 5.5, 'high'],
    ['3,2', 3.3, 5.5, 'low'],
    ['3.3', 3.3, 5.5, 'normal'],
    ['5.5', 3.3, 5.5, 'normal'],
    ['12', null, 10, 'high'],
    ['8', null, 10, 'normal'],
    ['8', 10, null, 'low'],
    ['80', 10, null, 'normal'],
    ['отрицательно', 0, 1, null],
    ['5', null, null, null],
  ] as const)('%j against %s–%s → %s', (value, low, high, status) => {
    expect(labStatus({ value, ref_low: low, ref_high: high })).toBe(status);
  });

  it.each([
    ['120–160', 120, 160, '120–160'],
    ['120 - 160', 120, 160, '120–160'],
    ['3,3—5,5', 3.3, 5.5, '3.3–5.5'],
    ['<5', null, 5, '< 5'],
    ['<= 5,2', null, 5.2, '< 5.2'],
    ['>1', 1, null, '> 1'],
    ['>= 0.5', 0.5, null, '> 0.5'],
    ['-1–1', -1, 1, '-1–1'],
    ['', null, null, ''],
    ['норма', null, null, ''],
    ['5', null, null, ''],
  ] as const)('reference %j → %s..%s, shown as %j', (text, low, high, shown) => {
    const ref = parseReference(text);
    expect(ref).toEqual({ low, high });
    expect(formatReference({ ref_low: ref.low, ref_high: ref.high })).toBe(shown);
  });
});

describe('groupLabs', () => {
  // List order: newest first.
  const rows = [
    row({
      id: '1',
      date: '2025-03-10',
      indicator: 'Гемоглобин',
      value: '118',
      ref_low: 120,
      lab: 'Инвитро',
    }),
    row({
      id: '2',
      date: '2025-03-10',
      indicator: 'Ферритин',
      value: '9',
      ref_low: 10,
      ref_high: 120,
    }),
    row({
      id: '3',
      date: '2025-03-10',
      panel: 'Биохимия',
      indicator: 'Глюкоза',
      value: '5,6',
      ref_low: 3.3,
      ref_high: 5.5,
    }),
    row({ id: '4', date: '2025-01-15', indicator: 'гемоглобин', value: '125' }),
    row({ id: '5', date: '2024-11-01', indicator: 'Гемоглобин', value: '131' }),
  ];

  it('groups by date and panel in list order, with status and the previous value', () => {
    const groups = groupLabs(rows);
    expect(groups.map((g) => [g.date, g.panel, g.lab, g.rows.map((r) => r.row.id)])).toEqual([
      ['2025-03-10', 'Общий анализ крови', 'Инвитро', ['1', '2']],
      ['2025-03-10', 'Биохимия', null, ['3']],
      ['2025-01-15', 'Общий анализ крови', null, ['4']],
      ['2024-11-01', 'Общий анализ крови', null, ['5']],
    ]);
    const flat = groups.flatMap((g) => g.rows.map((r) => [r.row.id, r.status, r.previous]));
    expect(flat).toEqual([
      ['1', 'low', '125'],
      ['2', 'low', null],
      ['3', 'high', null],
      ['4', null, '131'],
      ['5', null, null],
    ]);
  });

  it('searches the indicator or the panel in any case, previous values still from all rows', () => {
    const found = groupLabs(rows, 'ГЕМО');
    expect(found.flatMap((g) => g.rows.map((r) => [r.row.id, r.previous]))).toEqual([
      ['1', '125'],
      ['4', '131'],
      ['5', null],
    ]);
    expect(groupLabs(rows, 'биохим').flatMap((g) => g.rows.map((r) => r.row.id))).toEqual(['3']);
    expect(groupLabs(rows, 'ТТГ')).toEqual([]);
  });
});

describe('the lab and visit dialogs', () => {
  const filled = {
    ...newLabForm('2025-03-10'),
    panel: ' Биохимия ',
    indicator: 'Глюкоза',
    value: ' 5,6 ',
    unit: 'ммоль/л',
    reference: '3,3–5,5',
    lab: 'Инвитро',
    note: '',
  };

  it('stores the reference ends and trimmed texts; an existing row shows its range', () => {
    const saved = labFromForm(filled);
    expect(saved).toEqual({
      ok: true,
      value: {
        date: '2025-03-10',
        panel: 'Биохимия',
        indicator: 'Глюкоза',
        value: '5,6',
        unit: 'ммоль/л',
        ref_low: 3.3,
        ref_high: 5.5,
        lab: 'Инвитро',
        note: null,
      },
    });
    if (saved.ok) expect(labForm({ id: 'r', ...saved.value }).reference).toBe('3.3–5.5');
  });

  it('"Сохранить +" keeps date, panel and laboratory and clears the rest', () => {
    expect(nextLabForm(filled)).toEqual({
      ...newLabForm('2025-03-10'),
      panel: ' Биохимия ',
      lab: 'Инвитро',
    });
  });

  it.each([
    [{ date: '2025-02-30' }, 'date'],
    [{ panel: ' ' }, 'panel'],
    [{ indicator: '' }, 'indicator'],
    [{ value: '  ' }, 'value'],
  ] as const)('lab %j is refused with %s', (patch, error) => {
    expect(labFromForm({ ...filled, ...patch })).toEqual({ ok: false, error });
  });

  it('needs a date and a doctor for a visit; a next date must be real', () => {
    const v = { ...newVisitForm('2025-03-10'), doctor: ' Терапевт ', clinic: ' ' };
    expect(visitFromForm(v)).toMatchObject({
      ok: true,
      value: { doctor: 'Терапевт', clinic: null, next_date: null },
    });
    expect(visitFromForm({ ...v, doctor: '' })).toEqual({ ok: false, error: 'doctor' });
    expect(visitFromForm({ ...v, nextDate: '2025-13-01' })).toEqual({
      ok: false,
      error: 'next_date',
    });
  });
});
