// The assistant's reading of a file (stored as JSON in `ai`), its request, and turning it
// into lab rows or a visit.

import { isDateKey } from '../../tasks/days';
import type { HealthFileOwner } from './files';
import type { LabFields, VisitFields } from './labs';

export interface ReadingLab {
  date: string | null;
  panel: string | null;
  indicator: string;
  value: string;
  unit: string | null;
  ref_low: number | null;
  ref_high: number | null;
  lab: string | null;
}

export interface ReadingVisit {
  date: string | null;
  doctor: string | null;
  clinic: string | null;
  reason: string | null;
  conclusion: string | null;
  recommendations: string | null;
  next_date: string | null;
}

export interface HealthReading {
  summary: string;
  findings: string[];
  labs: ReadingLab[];
  visit: ReadingVisit | null;
  urgent: boolean;
  disclaimer: string;
  /** True once its data were turned into rows. */
  applied: boolean;
}

/** Panel of a read lab item without one. */
export const READING_PANEL = 'Анализ';
/** Doctor of a read visit without one. */
export const READING_DOCTOR = 'Врач';

type Obj = Readonly<Record<string, unknown>>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Trimmed text, numbers written as text; anything else or empty is none. */
function text(v: unknown): string | null {
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  if (typeof v !== 'string') return null;
  return v.trim() || null;
}

/** A number, or a number written as text with a point or comma. */
function num(v: unknown): number | null {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (typeof v !== 'string' || !v.trim()) return null;
  const n = Number(v.trim().replace(',', '.'));
  return Number.isFinite(n) ? n : null;
}

function readLab(v: unknown): ReadingLab | null {
  if (!isObj(v)) return null;
  const indicator = text(v.indicator);
  const value = text(v.value);
  if (!indicator || !value) return null;
  return {
    date: text(v.date),
    panel: text(v.panel),
    indicator,
    value,
    unit: text(v.unit),
    ref_low: num(v.ref_low),
    ref_high: num(v.ref_high),
    lab: text(v.lab),
  };
}

function readVisit(v: unknown): ReadingVisit | null {
  if (!isObj(v)) return null;
  return {
    date: text(v.date),
    doctor: text(v.doctor),
    clinic: text(v.clinic),
    reason: text(v.reason),
    conclusion: text(v.conclusion),
    recommendations: text(v.recommendations),
    next_date: text(v.next_date),
  };
}

/**
 * A reading from the assistant's answer or the stored JSON value; none when it is no object.
 * Lab items without an indicator or a value are left out.
 */
export function readHealthReading(value: unknown): HealthReading | null {
  if (!isObj(value)) return null;
  return {
    summary: text(value.summary) ?? '',
    findings: Array.isArray(value.findings)
      ? value.findings.map(text).filter((f): f is string => f !== null)
      : [],
    labs: Array.isArray(value.labs)
      ? value.labs.map(readLab).filter((l): l is ReadingLab => l !== null)
      : [],
    visit: readVisit(value.visit),
    urgent: value.urgent === true,
    disclaimer: text(value.disclaimer) ?? '',
    applied: value.applied === true,
  };
}

/** The stored `ai` column read back; unreadable JSON is no reading. */
export function parseStoredReading(stored: string | null | undefined): HealthReading | null {
  if (!stored) return null;
  try {
    return readHealthReading(JSON.parse(stored));
  } catch {
    return null;
  }
}

/** The fields of the "health_doc" request. */
export function healthDocRequest(
  owner: HealthFileOwner,
  today: string,
  file: { mime: string; data: string },
): { kind: HealthFileOwner; today: string; file: { mime: string; data: string } } {
  return { kind: owner, today, file: { mime: file.mime, data: file.data } };
}

/** What "Перенести" offers: the lab rows for a lab file, a visit for a visit file. */
export function readingOffer(
  owner: HealthFileOwner,
  reading: HealthReading,
): { kind: 'labs'; count: number } | { kind: 'visit' } | null {
  if (reading.applied) return null;
  if (owner === 'lab')
    return reading.labs.length > 0 ? { kind: 'labs', count: reading.labs.length } : null;
  return reading.visit ? { kind: 'visit' } : null;
}

const dateOr = (value: string | null, fallback: string) =>
  value && isDateKey(value) ? value : fallback;

/** One lab row per read item; an item's date that is no real day becomes the file's date. */
export function readingToLabs(reading: HealthReading, fileDate: string): LabFields[] {
  return reading.labs.map((item) => ({
    date: dateOr(item.date, fileDate),
    panel: item.panel ?? READING_PANEL,
    indicator: item.indicator,
    value: item.value,
    unit: item.unit,
    ref_low: item.ref_low,
    ref_high: item.ref_high,
    lab: item.lab,
    note: null,
  }));
}

/** The visit of a read letter, or none when the reading has no visit. */
export function readingToVisit(reading: HealthReading, fileDate: string): VisitFields | null {
  const v = reading.visit;
  if (!v) return null;
  return {
    date: dateOr(v.date, fileDate),
    doctor: v.doctor ?? READING_DOCTOR,
    clinic: v.clinic,
    reason: v.reason,
    conclusion: v.conclusion,
    recommendations: v.recommendations,
    next_date: v.next_date && isDateKey(v.next_date) ? v.next_date : null,
  };
}

/** The reading to store after its data were turned into rows. */
export function appliedReading(reading: HealthReading): HealthReading {
  return { ...reading, applied: true };
}
