// Weight by day, water portions and blood pressure with pulse: the readers and form rules.

import { roundTo } from '../round';
import { addDays } from '../tasks/days';
import { parseDecimal } from './profile';

export interface WeightRow {
  date: string;
  kg: number;
}

/** The highest weight a form accepts; the same bound as the first-start dialog. */
export const MAX_WEIGHT_KG = 400;

/** kg of the measurement with the greatest date not after the day; none before the first. */
export function weightOnDate(rows: readonly WeightRow[], day: string): number | null {
  let best: WeightRow | null = null;
  for (const r of rows) if (r.date <= day && (!best || r.date > best.date)) best = r;
  return best ? best.kg : null;
}

/** The latest measurement whatever its date (the `weight` goal metric). */
export function latestWeightOf<T extends WeightRow>(rows: readonly T[]): T | null {
  let best: T | null = null;
  for (const r of rows) if (!best || r.date > best.date) best = r;
  return best;
}

/**
 * For each measurement by date, the mean of the measurements within the 7 days ending on its
 * date (that day and the 6 before), to one decimal. Gaps simply leave fewer values in a window.
 */
export function weightMovingAverage(
  rows: readonly WeightRow[],
): { date: string; kg: number; avg: number }[] {
  const sorted = [...rows].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  return sorted.map((r) => {
    const first = addDays(r.date, -6);
    const window = sorted.filter((o) => o.date >= first && o.date <= r.date);
    const avg = window.reduce((s, o) => s + o.kg, 0) / window.length;
    return { date: r.date, kg: r.kg, avg: roundTo(avg, 1) };
  });
}

export type WeightInputCode = 'invalid' | 'too_high';

/** The weight form: only a number above 0; more than 400 kg is a typing slip. */
export function parseWeightInput(
  text: string,
): { ok: true; kg: number } | { ok: false; code: WeightInputCode } {
  const kg = parseDecimal(text);
  if (kg === null || !(kg > 0)) return { ok: false, code: 'invalid' };
  if (kg > MAX_WEIGHT_KG) return { ok: false, code: 'too_high' };
  return { ok: true, kg };
}

// ── water ──

export const WATER_PORTION_MAX_ML = 5000;
export const WATER_TARGET_RANGE = [250, 10_000] as const;
export const WATER_GLASS_RANGE = [50, 2000] as const;

/** A portion the card or the bot may write: 1 to 5000 ml after rounding. */
export function waterPortionMl(ml: number | null | undefined): number | null {
  if (typeof ml !== 'number' || !Number.isFinite(ml) || ml <= 0) return null;
  const rounded = roundTo(ml);
  return rounded >= 1 && rounded <= WATER_PORTION_MAX_ML ? rounded : null;
}

/** The card's "{ml} из {target} мл" figures: percent capped at 100, done once total ≥ target > 0. */
export function waterProgress(
  totalMl: number,
  targetMl: number,
): { percent: number; done: boolean } {
  const percent = targetMl > 0 ? Math.min(100, roundTo((totalMl / targetMl) * 100)) : 0;
  return { percent, done: targetMl > 0 && totalMl >= targetMl };
}

/**
 * The water settings typed in "Настроить": each value kept only inside its range (target 250 to
 * 10000, glass 50 to 2000); values outside are ignored, so the key is left out.
 */
export function waterSettingsFromForm(form: { targetMl: string; glassMl: string }): {
  'health.water_target_ml'?: number;
  'health.water_glass_ml'?: number;
} {
  const out: { 'health.water_target_ml'?: number; 'health.water_glass_ml'?: number } = {};
  const inRange = (v: number | null, [lo, hi]: readonly [number, number]) =>
    v !== null && v >= lo && v <= hi ? roundTo(v) : null;
  const target = inRange(parseDecimal(form.targetMl), WATER_TARGET_RANGE);
  const glass = inRange(parseDecimal(form.glassMl), WATER_GLASS_RANGE);
  if (target !== null) out['health.water_target_ml'] = target;
  if (glass !== null) out['health.water_glass_ml'] = glass;
  return out;
}

// ── blood pressure and pulse ──

export interface VitalsRecord {
  systolic: number | null;
  diastolic: number | null;
  pulse: number | null;
}

export const VITALS_RANGES = {
  systolic: [50, 300],
  diastolic: [30, 200],
  pulse: [20, 250],
} as const;

export type VitalsFormCode = 'empty' | 'pair' | 'range';

function integerOrNull(text: string): number | null {
  const n = parseDecimal(text);
  return n === null ? null : roundTo(n);
}

/**
 * The vitals form, checked in order: all empty, one pressure number without the other, a value
 * outside 50–300 / 30–200 / 20–250. Numbers are read as integers.
 */
export function parseVitalsForm(form: {
  systolic: string;
  diastolic: string;
  pulse: string;
}): { ok: true; record: VitalsRecord } | { ok: false; code: VitalsFormCode } {
  const record: VitalsRecord = {
    systolic: integerOrNull(form.systolic),
    diastolic: integerOrNull(form.diastolic),
    pulse: integerOrNull(form.pulse),
  };
  const typed = (t: string) => t.trim() !== '';
  if (!typed(form.systolic) && !typed(form.diastolic) && !typed(form.pulse)) {
    return { ok: false, code: 'empty' };
  }
  if (typed(form.systolic) !== typed(form.diastolic)) return { ok: false, code: 'pair' };
  return vitalsInRange(record) ? { ok: true, record } : { ok: false, code: 'range' };
}

/** Every present value inside the table's range, pressure as a pair, something present. */
export function vitalsInRange(r: VitalsRecord): boolean {
  if (r.systolic === null && r.pulse === null) return false;
  if ((r.systolic === null) !== (r.diastolic === null)) return false;
  return (Object.keys(VITALS_RANGES) as (keyof VitalsRecord)[]).every((k) => {
    const v = r[k];
    const [lo, hi] = VITALS_RANGES[k];
    return v === null || (Number.isInteger(v) && v >= lo && v <= hi);
  });
}

/** The red mark of a record with both pressure numbers. */
export function vitalsMark(r: VitalsRecord): 'high' | 'low' | null {
  if (r.systolic === null || r.diastolic === null) return null;
  if (r.systolic >= 140 || r.diastolic >= 90) return 'high';
  if (r.systolic < 90 || r.diastolic < 60) return 'low';
  return null;
}

/** Records sorted by time, those without a time first. */
export function sortVitals<T extends { time: string | null }>(rows: readonly T[]): T[] {
  return [...rows].sort((a, b) => {
    if (a.time === b.time) return 0;
    if (a.time === null) return -1;
    if (b.time === null) return 1;
    return a.time < b.time ? -1 : 1;
  });
}

/** The time a bot vitals entry gets: the given one, else the hour padded and ":00". */
export function botVitalsTime(time: string | null | undefined, hour: number): string {
  return time || `${String(hour).padStart(2, '0')}:00`;
}
