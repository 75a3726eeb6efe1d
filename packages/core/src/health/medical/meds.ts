// The medicine box: intake times, the course and its every-N-days rhythm, the doses of a day,
// the form rules of the medicine dialog and the bot's dose reminders.

import { Temporal } from 'temporal-polyfill';
import { addDays, daysBetween, isDateKey } from '../../tasks/days';

export type WithFood = 'before' | 'after' | 'with';
export const WITH_FOOD: readonly WithFood[] = Object.freeze(['before', 'after', 'with']);

export const EVERY_DAYS_MAX = 90;

export interface Medicine {
  id: string;
  name: string;
  dose: string | null;
  /** "HH:MM" intake times. */
  times: string[];
  every_days: number;
  start_date: string;
  end_date: string | null;
  with_food: WithFood | null;
  note: string | null;
  remind: boolean;
}

export interface Dose {
  medicine: Medicine;
  date: string;
  time: string;
}

const TIME_PIECE = /^(\d{1,2})[:.](\d{2})$/;

/** Typed intake times as sorted, distinct "HH:MM"; impossible hours or minutes are dropped. */
export function parseTimes(text: string): string[] {
  const out = new Set<string>();
  for (const piece of text.split(/[\s,;]+/)) {
    const m = TIME_PIECE.exec(piece);
    if (!m) continue;
    const h = Number(m[1]);
    const min = Number(m[2]);
    if (h > 23 || min > 59) continue;
    out.add(`${String(h).padStart(2, '0')}:${m[2]}`);
  }
  return [...out].sort();
}

/** The stored `times` column: only text elements of a JSON list; anything unreadable is none. */
export function readTimes(stored: unknown): string[] {
  if (typeof stored !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(stored);
    return Array.isArray(parsed) ? parsed.filter((t): t is string => typeof t === 'string') : [];
  } catch {
    return [];
  }
}

type Schedule = Pick<Medicine, 'every_days' | 'start_date' | 'end_date'>;

/** Whether the medicine is taken on the day: inside the course and on its every-N-days rhythm. */
export function takesOn(medicine: Schedule, day: string): boolean {
  if (day < medicine.start_date) return false;
  if (medicine.end_date && day > medicine.end_date) return false;
  if (medicine.every_days <= 1) return true;
  return daysBetween(medicine.start_date, day) % medicine.every_days === 0;
}

/** One dose per intake time of every medicine taken on the day, by time, then by name. */
export function dosesOn(medicines: readonly Medicine[], day: string): Dose[] {
  const out: Dose[] = [];
  for (const medicine of medicines) {
    if (!takesOn(medicine, day)) continue;
    for (const time of medicine.times) out.push({ medicine, date: day, time });
  }
  return out.sort(
    (a, b) =>
      compareText(a.time, b.time) ||
      a.medicine.name.localeCompare(b.medicine.name, 'ru') ||
      compareText(a.medicine.id, b.medicine.id),
  );
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Key of a taken mark in a set of marks: medicine id and scheduled time. */
export function takenKey(medId: string, time: string): string {
  return `${medId}|${time}`;
}

export interface PillboxDose extends Dose {
  taken: boolean;
}

/** The pillbox card of a day: its doses, each with whether it is marked taken. */
export function pillbox(
  medicines: readonly Medicine[],
  day: string,
  taken: ReadonlySet<string>,
): PillboxDose[] {
  return dosesOn(medicines, day).map((d) => ({
    ...d,
    taken: taken.has(takenKey(d.medicine.id, d.time)),
  }));
}

/** The course has ended: its last day lies before today (the row is dimmed, not hidden). */
export function courseEnded(medicine: Pick<Medicine, 'end_date'>, today: string): boolean {
  return medicine.end_date !== null && medicine.end_date < today;
}

/** Medicines still in use today: no end date, or an end date not before today. */
export function currentMedicines<T extends Pick<Medicine, 'end_date'>>(
  medicines: readonly T[],
  today: string,
): T[] {
  return medicines.filter((m) => !courseEnded(m, today));
}

export interface MedicineForm {
  name: string;
  dose: string;
  times: string;
  everyDays: string;
  startDate: string;
  endDate: string;
  /** '' for "does not matter". */
  withFood: WithFood | '';
  note: string;
  remind: boolean;
}

export type MedicineFields = Omit<Medicine, 'id'>;

export type MedicineFormError = 'name' | 'start_date' | 'end_date' | 'times';

/** A new medicine's dialog: first intake at 08:00, daily, from today. */
export function newMedicineForm(today: string): MedicineForm {
  return {
    name: '',
    dose: '',
    times: '08:00',
    everyDays: '1',
    startDate: today,
    endDate: '',
    withFood: '',
    note: '',
    remind: false,
  };
}

export function medicineForm(m: Medicine): MedicineForm {
  return {
    name: m.name,
    dose: m.dose ?? '',
    times: m.times.join(', '),
    everyDays: String(m.every_days),
    startDate: m.start_date,
    endDate: m.end_date ?? '',
    withFood: m.with_food ?? '',
    note: m.note ?? '',
    remind: m.remind,
  };
}

/** N of "every N days": the typed whole number clamped to 1..90, 1 when it is no number. */
export function clampEveryDays(text: string | number): number {
  const n = typeof text === 'number' ? text : Number.parseInt(String(text).trim(), 10);
  if (!Number.isFinite(n)) return 1;
  return Math.min(EVERY_DAYS_MAX, Math.max(1, Math.trunc(n)));
}

const trimmedOrNull = (text: string): string | null => text.trim() || null;

/** The stored fields of the dialog, or the first field at fault. */
export function medicineFromForm(
  form: MedicineForm,
): { ok: true; value: MedicineFields } | { ok: false; error: MedicineFormError } {
  const name = form.name.trim();
  if (!name) return { ok: false, error: 'name' };
  if (!isDateKey(form.startDate)) return { ok: false, error: 'start_date' };
  const end = form.endDate.trim();
  if (end && !isDateKey(end)) return { ok: false, error: 'end_date' };
  const times = parseTimes(form.times);
  if (times.length === 0) return { ok: false, error: 'times' };
  return {
    ok: true,
    value: {
      name,
      dose: trimmedOrNull(form.dose),
      times,
      every_days: clampEveryDays(form.everyDays),
      start_date: form.startDate,
      end_date: end || null,
      with_food: form.withFood === '' ? null : form.withFood,
      note: trimmedOrNull(form.note),
      remind: form.remind,
    },
  };
}

/** Days of the bot's dose reminders: today and the next 6. */
export const MED_REMIND_DAYS = 7;

export interface MedReminder {
  /** Key text of the schedule item's reference: "med|" + id + "|" + date + "|" + time. */
  keyText: string;
  /** The dose's local date and time in the zone, as an ISO instant. */
  at: string;
  medicine: Medicine;
  date: string;
  time: string;
}

/**
 * The doses of the medicines with reminders on, from today through the next 6 days, at their
 * local time in the zone; moments not after `now` are left out.
 */
export function medReminders(
  medicines: readonly Medicine[],
  now: Date | number,
  today: string,
  timeZone: string,
): MedReminder[] {
  const nowMs = typeof now === 'number' ? now : now.getTime();
  const reminded = medicines.filter((m) => m.remind);
  const out: MedReminder[] = [];
  for (let i = 0; i < MED_REMIND_DAYS; i++) {
    const day = addDays(today, i);
    for (const dose of dosesOn(reminded, day)) {
      const at = Temporal.PlainDateTime.from(`${day}T${dose.time}`)
        .toZonedDateTime(timeZone)
        .toInstant().epochMilliseconds;
      if (at <= nowMs) continue;
      out.push({
        keyText: `med|${dose.medicine.id}|${day}|${dose.time}`,
        at: new Date(at).toISOString(),
        medicine: dose.medicine,
        date: day,
        time: dose.time,
      });
    }
  }
  return out;
}

/**
 * The item's title: "💊 " + name (+ " — " + dose) in full text mode, otherwise "💊 " and the
 * neutral word passed in (the interface's "Приём лекарства").
 */
export function medReminderTitle(
  medicine: Pick<Medicine, 'name' | 'dose'>,
  fullText: boolean,
  neutral: string,
): string {
  if (!fullText) return `💊 ${neutral}`;
  return medicine.dose ? `💊 ${medicine.name} — ${medicine.dose}` : `💊 ${medicine.name}`;
}
