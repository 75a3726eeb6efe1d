// Lab results: the number in a written value, reference ranges, the low/high flag, the list's
// groups by date and panel with the previous value, search and the lab dialog's rules.

import { isDateKey } from '../../tasks/days';
import { normalizeText } from '../../text';

export interface LabRow {
  id: string;
  date: string;
  panel: string;
  indicator: string;
  /** As written on the report, such as "5,6" or "отрицательно". */
  value: string;
  unit: string | null;
  ref_low: number | null;
  ref_high: number | null;
  lab: string | null;
  note: string | null;
}

export type LabStatus = 'low' | 'high' | 'normal';

export interface Reference {
  low: number | null;
  high: number | null;
}

const FIRST_NUMBER = /-?\d+(?:[.,]\d+)?/;

/** The first number in a written value (whitespace removed, a comma read as a point). */
export function labNumber(value: string): number | null {
  const m = FIRST_NUMBER.exec(value.replace(/\s+/g, ''));
  return m ? Number(m[0].replace(',', '.')) : null;
}

/** 'low' / 'high' against the reference, 'normal' inside it; none without a number or range. */
export function labStatus(row: Pick<LabRow, 'value' | 'ref_low' | 'ref_high'>): LabStatus | null {
  const n = labNumber(row.value);
  if (n === null || (row.ref_low === null && row.ref_high === null)) return null;
  if (row.ref_low !== null && n < row.ref_low) return 'low';
  if (row.ref_high !== null && n > row.ref_high) return 'high';
  return 'normal';
}

const NUM = '(-?\\d+(?:\\.\\d+)?)';
const ONLY_HIGH = new RegExp(`^<=?${NUM}$`);
const ONLY_LOW = new RegExp(`^>=?${NUM}$`);
const RANGE = new RegExp(`^${NUM}[-–—]${NUM}$`);

/** A typed reference such as "120–160", "<5" or ">=1,2"; anything else has no ends. */
export function parseReference(text: string): Reference {
  const t = text.replace(/\s+/g, '').replace(/,/g, '.');
  let m = ONLY_HIGH.exec(t);
  if (m) return { low: null, high: Number(m[1]) };
  m = ONLY_LOW.exec(t);
  if (m) return { low: Number(m[1]), high: null };
  m = RANGE.exec(t);
  if (m) return { low: Number(m[1]), high: Number(m[2]) };
  return { low: null, high: null };
}

/** "low–high", "< high", "> low", or "" without a range. */
export function formatReference(row: Pick<LabRow, 'ref_low' | 'ref_high'>): string {
  const { ref_low: low, ref_high: high } = row;
  if (low !== null && high !== null) return `${low}–${high}`;
  if (high !== null) return `< ${high}`;
  if (low !== null) return `> ${low}`;
  return '';
}

/** Whether the row matches the search: the indicator or the panel contains it, in any case. */
export function labMatches(row: Pick<LabRow, 'indicator' | 'panel'>, query: string): boolean {
  const q = normalizeText(query);
  if (!q) return true;
  return normalizeText(row.indicator).includes(q) || normalizeText(row.panel).includes(q);
}

export interface LabListRow<T extends LabRow = LabRow> {
  row: T;
  status: LabStatus | null;
  /** The value of the newest earlier row of the same indicator, or none. */
  previous: string | null;
}

export interface LabGroup<T extends LabRow = LabRow> {
  date: string;
  panel: string;
  /** The first laboratory named in the group, or none. */
  lab: string | null;
  rows: LabListRow<T>[];
}

/**
 * The previous value of each row: the value of the next row of the same indicator (any case)
 * further down the list. Rows come in list order, newest first.
 */
export function previousValues(rows: readonly LabRow[]): (string | null)[] {
  const out = new Array<string | null>(rows.length).fill(null);
  const seen = new Map<string, string>();
  for (let i = rows.length - 1; i >= 0; i--) {
    const row = rows[i]!;
    const key = normalizeText(row.indicator);
    out[i] = seen.get(key) ?? null;
    seen.set(key, row.value);
  }
  return out;
}

/**
 * The rows (in list order, newest first) grouped by date and panel; each row with its status
 * and its previous value. The search only narrows what is shown: the previous value still
 * comes from every row.
 */
export function groupLabs<T extends LabRow>(rows: readonly T[], query = ''): LabGroup<T>[] {
  const previous = previousValues(rows);
  const groups: LabGroup<T>[] = [];
  const byKey = new Map<string, LabGroup<T>>();
  rows.forEach((row, i) => {
    if (!labMatches(row, query)) return;
    const key = `${row.date}\u0000${row.panel}`;
    let group = byKey.get(key);
    if (!group) {
      group = { date: row.date, panel: row.panel, lab: null, rows: [] };
      byKey.set(key, group);
      groups.push(group);
    }
    if (!group.lab && row.lab) group.lab = row.lab;
    group.rows.push({ row, status: labStatus(row), previous: previous[i] ?? null });
  });
  return groups;
}

export interface LabForm {
  date: string;
  panel: string;
  indicator: string;
  value: string;
  unit: string;
  reference: string;
  lab: string;
  note: string;
}

export type LabFields = Omit<LabRow, 'id'>;
export type LabFormError = 'date' | 'panel' | 'indicator' | 'value';

export function newLabForm(today: string): LabForm {
  return {
    date: today,
    panel: '',
    indicator: '',
    value: '',
    unit: '',
    reference: '',
    lab: '',
    note: '',
  };
}

export function labForm(row: LabRow): LabForm {
  return {
    date: row.date,
    panel: row.panel,
    indicator: row.indicator,
    value: row.value,
    unit: row.unit ?? '',
    reference: formatReference(row),
    lab: row.lab ?? '',
    note: row.note ?? '',
  };
}

/** The next indicator's form after "Сохранить +": date, panel and laboratory stay. */
export function nextLabForm(saved: LabForm): LabForm {
  return { ...newLabForm(saved.date), panel: saved.panel, lab: saved.lab };
}

const trimmedOrNull = (text: string): string | null => text.trim() || null;

export function labFromForm(
  form: LabForm,
): { ok: true; value: LabFields } | { ok: false; error: LabFormError } {
  if (!isDateKey(form.date)) return { ok: false, error: 'date' };
  const panel = form.panel.trim();
  if (!panel) return { ok: false, error: 'panel' };
  const indicator = form.indicator.trim();
  if (!indicator) return { ok: false, error: 'indicator' };
  const value = form.value.trim();
  if (!value) return { ok: false, error: 'value' };
  const ref = parseReference(form.reference);
  return {
    ok: true,
    value: {
      date: form.date,
      panel,
      indicator,
      value,
      unit: trimmedOrNull(form.unit),
      ref_low: ref.low,
      ref_high: ref.high,
      lab: trimmedOrNull(form.lab),
      note: trimmedOrNull(form.note),
    },
  };
}

export interface Visit {
  id: string;
  date: string;
  doctor: string;
  clinic: string | null;
  reason: string | null;
  conclusion: string | null;
  recommendations: string | null;
  next_date: string | null;
}

export type VisitFields = Omit<Visit, 'id'>;

export interface VisitForm {
  date: string;
  doctor: string;
  clinic: string;
  reason: string;
  conclusion: string;
  recommendations: string;
  nextDate: string;
}

export type VisitFormError = 'date' | 'doctor' | 'next_date';

export function newVisitForm(today: string): VisitForm {
  return {
    date: today,
    doctor: '',
    clinic: '',
    reason: '',
    conclusion: '',
    recommendations: '',
    nextDate: '',
  };
}

export function visitForm(v: Visit): VisitForm {
  return {
    date: v.date,
    doctor: v.doctor,
    clinic: v.clinic ?? '',
    reason: v.reason ?? '',
    conclusion: v.conclusion ?? '',
    recommendations: v.recommendations ?? '',
    nextDate: v.next_date ?? '',
  };
}

export function visitFromForm(
  form: VisitForm,
): { ok: true; value: VisitFields } | { ok: false; error: VisitFormError } {
  if (!isDateKey(form.date)) return { ok: false, error: 'date' };
  const doctor = form.doctor.trim();
  if (!doctor) return { ok: false, error: 'doctor' };
  const next = form.nextDate.trim();
  if (next && !isDateKey(next)) return { ok: false, error: 'next_date' };
  return {
    ok: true,
    value: {
      date: form.date,
      doctor,
      clinic: trimmedOrNull(form.clinic),
      reason: trimmedOrNull(form.reason),
      conclusion: trimmedOrNull(form.conclusion),
      recommendations: trimmedOrNull(form.recommendations),
      next_date: next || null,
    },
  };
}
