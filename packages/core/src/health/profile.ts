// The health profile and the daily calorie target computed from it.

import { roundTo } from '../round';
import { tuningValue } from '../defaults';

export type Sex = 'm' | 'f';

export interface HealthProfile {
  sex: Sex | null;
  birth_year: number | null;
  height_cm: number | null;
  activity_factor: number | null;
  kcal_target: number | null;
}

/** Everyday activity levels offered in the profile form, by factor. */
export const ACTIVITY_LEVELS = [
  { factor: 1.2, key: 'sedentary' },
  { factor: 1.375, key: 'light' },
  { factor: 1.55, key: 'moderate' },
  { factor: 1.725, key: 'heavy' },
] as const;

export type ActivityLevelKey = (typeof ACTIVITY_LEVELS)[number]['key'];

const DEFAULT_FACTOR = tuningValue('health.activity_factor');
const MIN_TARGET = tuningValue('health.min_kcal_target');

/** Sex, year of birth and height all present and not zero. */
export function profileComplete(profile: HealthProfile | null | undefined): boolean {
  return !!profile && !!profile.sex && !!profile.birth_year && !!profile.height_cm;
}

/** The calendar year of a "YYYY-MM-DD" day. */
function yearOf(day: string): number {
  return Number(day.slice(0, 4));
}

/**
 * The day's calorie target: the own target when set; otherwise Mifflin–St Jeor resting energy
 * times the activity factor, with age in calendar years (the birthday is not considered); null
 * for an incomplete profile or without the weight valid on the day.
 */
export function dailyKcalTarget(
  profile: HealthProfile | null | undefined,
  weightKg: number | null | undefined,
  day: string,
): number | null {
  if (profile?.kcal_target) return profile.kcal_target;
  if (!profile || !profileComplete(profile) || weightKg === null || weightKg === undefined) {
    return null;
  }
  const age = yearOf(day) - (profile.birth_year ?? 0);
  const resting =
    10 * weightKg + 6.25 * (profile.height_cm ?? 0) - 5 * age + (profile.sex === 'm' ? 5 : -161);
  return roundTo(resting * (profile.activity_factor || DEFAULT_FACTOR));
}

/** An own target above 0 but below 1200 kcal: shown with a warning, saved as typed. */
export function targetTooLow(value: number | null | undefined): boolean {
  return value !== null && value !== undefined && value > 0 && value < MIN_TARGET;
}

/** Share of the day-view bar: eaten ÷ max(eaten, target + burned, 1). */
export function kcalBarRatio(eaten: number, target: number | null, burned: number): number {
  return eaten / Math.max(eaten, (target ?? 0) + burned, 1);
}

/** A typed decimal with a comma or a point; null when blank or not a number. */
export function parseDecimal(text: string | null | undefined): number | null {
  const t = (text ?? '').trim().replace(',', '.');
  if (!t || !/^[-+]?(\d+\.?\d*|\.\d+)$/.test(t)) return null;
  return Number(t);
}

export interface ProfileForm {
  sex: '' | Sex;
  birthYear: string;
  heightCm: string;
  activityFactor: string;
  kcalTarget: string;
}

/** The form as it opens: stored values, factor 1.2 when none. */
export function profileForm(profile: HealthProfile | null | undefined): ProfileForm {
  const text = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n));
  return {
    sex: profile?.sex ?? '',
    birthYear: text(profile?.birth_year),
    heightCm: text(profile?.height_cm),
    activityFactor: String(profile?.activity_factor || DEFAULT_FACTOR),
    kcalTarget: text(profile?.kcal_target),
  };
}

/**
 * "Сохранить" is enabled when sex, year of birth and height are non-zero numbers. Negative
 * numbers, and a negative own target, keep it disabled: nothing sensible can be stored.
 */
export function profileFormReady(form: ProfileForm): boolean {
  const year = parseDecimal(form.birthYear);
  const height = parseDecimal(form.heightCm);
  const target = parseDecimal(form.kcalTarget);
  if (form.kcalTarget.trim() && (target === null || target < 0)) return false;
  return !!form.sex && year !== null && Math.trunc(year) > 0 && height !== null && height > 0;
}

/**
 * The profile to store: the year truncated, the height as typed, the factor as a number, the
 * own target rounded (empty → none). Null while the form is not ready.
 */
export function profileFromForm(form: ProfileForm): HealthProfile | null {
  if (!profileFormReady(form) || !form.sex) return null;
  const target = parseDecimal(form.kcalTarget);
  return {
    sex: form.sex,
    birth_year: Math.trunc(parseDecimal(form.birthYear) ?? 0),
    height_cm: parseDecimal(form.heightCm),
    activity_factor: parseDecimal(form.activityFactor) ?? DEFAULT_FACTOR,
    kcal_target: target === null ? null : roundTo(target),
  };
}

/** The form's hint: the low-target warning while the typed own target is too low. */
export function profileTargetHint(form: ProfileForm): 'too_low' | null {
  return targetTooLow(parseDecimal(form.kcalTarget)) ? 'too_low' : null;
}
