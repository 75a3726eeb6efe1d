// Workouts: energy from MET and the weight valid on the workout's day, distance from steps,
// duration input and display, pace, and the user's own kinds of workout.

import { tuningValue, type MetPoints, type SwimStyle } from '../defaults';
import { roundTo } from '../round';
import { normalizeText, wordPrefixMatch } from '../text';
import type { Sex } from './profile';

export type ActivityKind = 'run' | 'walk' | 'swim' | 'custom';
export type Intensity = 'light' | 'moderate' | 'vigorous';

export const BUILTIN_ACTIVITY_KINDS = ['run', 'walk', 'swim'] as const;
export type BuiltinActivityKind = (typeof BUILTIN_ACTIVITY_KINDS)[number];

export const SWIM_STYLES: readonly SwimStyle[] = [
  'leisure',
  'freestyle_moderate',
  'freestyle_fast',
  'breaststroke',
  'backstroke',
  'butterfly',
];

/** MET of an own kind of workout by the intensity chosen for it. */
export const INTENSITY_MET: Readonly<Record<Intensity, number>> = {
  light: 3,
  moderate: 5,
  vigorous: 8,
};

/** MET of a kind created from a bot entry. */
export const BOT_TYPE_MET = 5;

const MET_TABLE = tuningValue('health.met_table');
const STEP_FACTOR: Readonly<Record<Sex, number>> = {
  m: tuningValue('health.step_factor_m'),
  f: tuningValue('health.step_factor_f'),
};
const WALK_KMH = tuningValue('health.walk_default_kmh');

export interface ActivityType {
  id: string;
  name: string;
  met: number;
  archived: boolean;
  uses: number;
}

/** What the workout dialog, the bot or an edit hands over. */
export interface ActivityInput {
  date: string;
  type: ActivityKind;
  custom_type_id?: string | null;
  distance_m?: number | null;
  duration_sec?: number | null;
  steps?: number | null;
  swim_style?: SwimStyle | null;
  intensity?: Intensity | null;
  note?: string | null;
  origin_ref?: string | null;
  /** kcal the user typed; when given it replaces the computed energy. */
  kcal_override?: number | null;
}

/** The row written to `health_activity` (without id and timestamps). */
export interface ActivityRow {
  date: string;
  type: ActivityKind;
  custom_type_id: string | null;
  distance_m: number | null;
  duration_sec: number | null;
  steps: number | null;
  swim_style: SwimStyle | null;
  intensity: null;
  kcal: number | null;
  kcal_manual: 0 | 1;
  note: string | null;
  origin_ref: string | null;
}

/**
 * MET at a speed: points sorted by speed; at or below the first the first MET, at or above the
 * last the last, else linear between the neighbours.
 */
export function interpolatePoints(points: MetPoints, kmh: number): number | null {
  const sorted = [...points].sort((a, b) => a[0] - b[0]);
  const first = sorted[0];
  const last = sorted[sorted.length - 1];
  if (!first || !last) return null;
  if (kmh <= first[0]) return first[1];
  if (kmh >= last[0]) return last[1];
  for (let i = 1; i < sorted.length; i++) {
    const [x1, y1] = sorted[i] ?? first;
    const [x0, y0] = sorted[i - 1] ?? first;
    if (kmh <= x1) return y0 + ((kmh - x0) / (x1 - x0)) * (y1 - y0);
  }
  return last[1];
}

function positive(n: number | null | undefined): n is number {
  return typeof n === 'number' && Number.isFinite(n) && n > 0;
}

/** Speed in km/h; null without a distance or a duration. */
export function speedKmh(
  distanceM: number | null | undefined,
  durationSec: number | null | undefined,
): number | null {
  if (!positive(distanceM) || !positive(durationSec)) return null;
  return distanceM / 1000 / (durationSec / 3600);
}

/**
 * MET of a workout: the own kind's MET when above 0; the swim style's (leisure by default);
 * for run and walk the speed looked up in the table, none without distance and duration.
 */
export function activityMet(
  input: Pick<ActivityInput, 'type' | 'distance_m' | 'duration_sec' | 'swim_style'>,
  customMet: number | null = null,
): number | null {
  switch (input.type) {
    case 'custom':
      return positive(customMet) ? customMet : null;
    case 'swim':
      return MET_TABLE.swim[input.swim_style ?? 'leisure'] ?? MET_TABLE.swim.leisure;
    case 'run':
    case 'walk': {
      const kmh = speedKmh(input.distance_m, input.duration_sec);
      return kmh === null ? null : interpolatePoints(MET_TABLE[input.type], kmh);
    }
  }
}

/** round(MET × kg × hours); none without a weight, a duration or a MET. */
export function activityKcal(
  met: number | null,
  weightKg: number | null | undefined,
  durationSec: number | null | undefined,
): number | null {
  if (!positive(met) || !positive(weightKg) || !positive(durationSec)) return null;
  return roundTo((met * weightKg * durationSec) / 3600);
}

/**
 * Distance of a walk from steps (step length = height × the sex's factor) and, without a
 * duration, the time at 5 km/h. Null without height or sex.
 */
export function stepsToDistance(
  steps: number,
  profile: { sex: Sex | null; height_cm: number | null } | null | undefined,
  durationSec: number | null | undefined,
): { distance_m: number; duration_sec: number | null } | null {
  if (!profile?.sex || !positive(profile.height_cm)) return null;
  const stepLength = (profile.height_cm / 100) * STEP_FACTOR[profile.sex];
  const distance = roundTo(steps * stepLength);
  const duration = positive(durationSec)
    ? durationSec
    : roundTo((distance / 1000 / WALK_KMH) * 3600);
  return { distance_m: distance, duration_sec: duration };
}

export interface PrepareContext {
  /** Sex and height of the profile (for steps). */
  profile: { sex: Sex | null; height_cm: number | null } | null;
  /** The weight valid on the workout's date (`weightOn`), or none. */
  weightKg: number | null;
  /** MET of the own kind when `type` is custom. */
  customMet: number | null;
}

function orNull<T>(v: T | null | undefined): T | null {
  return v === undefined ? null : v;
}

/**
 * The row a workout writes: steps turned into distance for walks, then typed kcal (manual) or
 * the energy from MET and the weight of the day. The override itself is not stored.
 */
export function prepareActivity(input: ActivityInput, ctx: PrepareContext): ActivityRow {
  let distance = orNull(input.distance_m);
  let duration = orNull(input.duration_sec);
  if (input.type === 'walk' && positive(input.steps) && !positive(distance)) {
    const derived = stepsToDistance(input.steps, ctx.profile, duration);
    if (derived) {
      distance = derived.distance_m;
      duration = derived.duration_sec;
    }
  }
  const custom = input.type === 'custom';
  const row: ActivityRow = {
    date: input.date,
    type: input.type,
    custom_type_id: custom ? orNull(input.custom_type_id) : null,
    distance_m: distance,
    duration_sec: duration,
    steps: orNull(input.steps),
    swim_style: input.type === 'swim' ? orNull(input.swim_style) : null,
    intensity: null,
    kcal: null,
    kcal_manual: 0,
    note: input.note?.trim() || null,
    origin_ref: orNull(input.origin_ref),
  };
  if (input.kcal_override !== null && input.kcal_override !== undefined) {
    return { ...row, kcal: roundTo(input.kcal_override), kcal_manual: 1 };
  }
  const met = activityMet(row, custom ? ctx.customMet : null);
  return { ...row, kcal: activityKcal(met, ctx.weightKg, duration) };
}

/**
 * Typed duration: a plain number (point or comma) is minutes; "m:ss" or "h:mm:ss" of
 * non-negative integers; anything else none.
 */
export function parseDuration(text: string | null | undefined): number | null {
  const t = (text ?? '').trim();
  if (!t) return null;
  if (/^\d+([.,]\d*)?$|^[.,]\d+$/.test(t)) return roundTo(Number(t.replace(',', '.')) * 60);
  const parts = t.split(':');
  if (parts.length < 2 || parts.length > 3 || !parts.every((p) => /^\d+$/.test(p))) return null;
  const [a = 0, b = 0, c] = parts.map(Number);
  return c === undefined ? a * 60 + b : a * 3600 + b * 60 + c;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** "h:mm:ss" with hours, otherwise "m:ss" (seconds rounded). */
export function formatWorkoutDuration(seconds: number): string {
  const total = roundTo(seconds);
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  return h > 0 ? `${h}:${pad2(m)}:${pad2(s)}` : `${m}:${pad2(s)}`;
}

/** Pace per km as "m:ss" and speed in km/h to one decimal (0 for a zero duration). */
export function paceAndSpeed(
  distanceM: number,
  durationSec: number,
): { pace: string; speed: number } | null {
  if (!positive(distanceM) || durationSec < 0) return null;
  const km = distanceM / 1000;
  const pace = formatWorkoutDuration(durationSec / km);
  const speed = durationSec === 0 ? 0 : roundTo(km / (durationSec / 3600), 1);
  return { pace, speed };
}

/** The kind a bot workout's name names, tested on its lower-cased start. */
export function activityKindFromText(name: string): BuiltinActivityKind | null {
  const t = name.toLowerCase().trim();
  if (/^(бег|пробежка|бегал)/.test(t)) return 'run';
  if (/^(ходьба|прогулка|шаги|гулял)/.test(t)) return 'walk';
  if (/^(плавание|бассейн|плавал)/.test(t)) return 'swim';
  return null;
}

/** First letter upper case. */
export function capitalize(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/**
 * The own kind a text names, over the non-deleted kinds in list order: exact name (archived
 * included), else a word-prefix match, else a substring, both among the shown kinds.
 */
export function findActivityType<T extends Pick<ActivityType, 'name' | 'archived'>>(
  types: readonly T[],
  text: string,
): T | null {
  const wanted = text.trim().toLowerCase();
  const exact = types.find((t) => t.name.toLowerCase() === wanted);
  if (exact) return exact;
  const shown = types.filter((t) => !t.archived);
  return (
    shown.find((t) => wordPrefixMatch(t.name.toLowerCase(), text)) ??
    shown.find((t) => t.name.toLowerCase().includes(wanted)) ??
    null
  );
}

/** The intensity whose MET is nearest (ties to the lighter one). */
export function nearestIntensity(met: number): Intensity {
  let best: Intensity = 'light';
  for (const key of Object.keys(INTENSITY_MET) as Intensity[]) {
    if (Math.abs(INTENSITY_MET[key] - met) < Math.abs(INTENSITY_MET[best] - met)) best = key;
  }
  return best;
}

export type WorkoutFormCode =
  'duration_required' | 'amount_required' | 'name_required' | 'negative';

/**
 * Why the workout dialog cannot save: an own kind needs a duration, a built-in kind any of
 * duration, distance or steps, and a new kind a name. Negative numbers are refused.
 */
export function workoutFormError(form: {
  type: ActivityKind;
  newTypeName?: string | null;
  creatingType?: boolean;
  distance_m?: number | null;
  duration_sec?: number | null;
  steps?: number | null;
  kcal_override?: number | null;
}): WorkoutFormCode | null {
  const numbers = [form.distance_m, form.duration_sec, form.steps, form.kcal_override];
  if (numbers.some((n) => typeof n === 'number' && !(n >= 0))) return 'negative';
  if (form.creatingType && !normalizeText(form.newTypeName ?? '')) return 'name_required';
  if (form.type === 'custom' || form.creatingType) {
    return positive(form.duration_sec) ? null : 'duration_required';
  }
  if (positive(form.duration_sec) || positive(form.distance_m) || positive(form.steps)) {
    return null;
  }
  return 'amount_required';
}
