// The first-run answers: parsing, the range checks and what "Начать" writes.

import type { ProfileAnswers } from '../data/shell-repository';
import type { TranslationKey } from '../i18n';

export interface OnboardingInput {
  sex: '' | 'm' | 'f';
  age: string;
  weight: string;
  height: string;
}

/** A number typed with a point or a decimal comma; blank is undefined, junk is NaN. */
export function parseDecimal(text: string): number | undefined {
  const t = text.trim().replace(',', '.');
  if (!t) return undefined;
  return /^\d+(\.\d+)?$/.test(t) ? Number(t) : Number.NaN;
}

/** The answers typed as numbers. */
export type OnboardingNumberField = 'age' | 'weight' | 'height';

const RANGES: ReadonlyArray<[OnboardingNumberField, number, number, TranslationKey]> = [
  ['age', 10, 110, 'onboarding.badAge'],
  ['weight', 20, 400, 'onboarding.badWeight'],
  ['height', 100, 250, 'onboarding.badHeight'],
];

/** The text key of every out-of-range answer, by its field. */
export function onboardingProblems(
  input: OnboardingInput,
): Partial<Record<OnboardingNumberField, TranslationKey>> {
  const out: Partial<Record<OnboardingNumberField, TranslationKey>> = {};
  for (const [field, min, max, key] of RANGES) {
    const value = parseDecimal(input[field]);
    if (value !== undefined && !(value >= min && value <= max)) out[field] = key;
  }
  return out;
}

export interface OnboardingWrites {
  profile: ProfileAnswers | null;
  weightKg: number | null;
}

/** What "Начать" stores for valid answers, given the current year. */
export function onboardingWrites(input: OnboardingInput, year: number): OnboardingWrites {
  const age = parseDecimal(input.age);
  const height = parseDecimal(input.height);
  const weight = parseDecimal(input.weight);
  const profile: ProfileAnswers = {};
  if (input.sex) profile.sex = input.sex;
  if (age !== undefined) profile.birthYear = year - Math.round(age);
  if (height !== undefined) profile.heightCm = Math.round(height);
  return {
    profile: Object.keys(profile).length > 0 ? profile : null,
    weightKg: weight === undefined ? null : Math.round(weight * 10) / 10,
  };
}
