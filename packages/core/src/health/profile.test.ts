import { describe, expect, it } from 'vitest';
import {
  dailyKcalTarget,
  kcalBarRatio,
  profileComplete,
  profileForm,
  profileFormReady,
  profileFromForm,
  profileTargetHint,
  targetTooLow,
  type HealthProfile,
} from './profile';

const man: HealthProfile = {
  sex: 'm',
  birth_year: 1990,
  height_cm: 180,
  activity_factor: 1.2,
  kcal_target: null,
};
// 30 years old in 2025.
const woman: HealthProfile = {
  sex: 'f',
  birth_year: 1995,
  height_cm: 165,
  activity_factor: 1.375,
  kcal_target: null,
};

describe('dailyKcalTarget', () => {
  // Resting energy by hand: man 10×80 + 6.25×180 − 5×35 + 5 = 1755;
  // woman 10×60 + 6.25×165 − 5×30 − 161 = 1320.25.
  it.each([
    ['man, sedentary', man, 80, 1.2, 2106],
    ['man, a little movement', man, 80, 1.375, 2413],
    ['man, active job', man, 80, 1.55, 2720],
    ['man, physical labour', man, 80, 1.725, 3027],
    ['woman, sedentary', woman, 60, 1.2, 1584],
    ['woman, a little movement', woman, 60, 1.375, 1815],
    ['woman, active job', woman, 60, 1.55, 2046],
    ['woman, physical labour', woman, 60, 1.725, 2277],
    ['no stored factor means 1.2', man, 80, null, 2106],
  ])('%s', (_name, profile, kg, factor, expected) => {
    expect(dailyKcalTarget({ ...profile, activity_factor: factor }, kg, '2025-06-01')).toBe(
      expected,
    );
  });

  it('an own target wins over the formula, also without a weight or a full profile', () => {
    expect(dailyKcalTarget({ ...man, kcal_target: 1000 }, 80, '2025-06-01')).toBe(1000);
    expect(
      dailyKcalTarget(
        { sex: null, birth_year: null, height_cm: null, activity_factor: null, kcal_target: 1900 },
        null,
        '2025-06-01',
      ),
    ).toBe(1900);
    // 0 is no own target.
    expect(dailyKcalTarget({ ...man, kcal_target: 0 }, 80, '2025-06-01')).toBe(2106);
  });

  it('gives none without the day’s weight or with an incomplete profile', () => {
    expect(dailyKcalTarget(man, null, '2025-06-01')).toBeNull();
    expect(dailyKcalTarget({ ...man, height_cm: 0 }, 80, '2025-06-01')).toBeNull();
    expect(dailyKcalTarget({ ...man, sex: null }, 80, '2025-06-01')).toBeNull();
    expect(dailyKcalTarget(null, 80, '2025-06-01')).toBeNull();
  });

  it('counts age in calendar years: the target changes on 1 January, not on the birthday', () => {
    const dec = dailyKcalTarget(woman, 60, '2025-12-31');
    const jan = dailyKcalTarget(woman, 60, '2026-01-01');
    expect(dec).toBe(1815);
    // One year older: −5 kcal of resting energy × 1.375.
    expect(jan).toBe(Math.round((1320.25 - 5) * 1.375));
    expect(dailyKcalTarget(woman, 60, '2025-01-01')).toBe(dec);
  });
});

describe('profile rules', () => {
  it('needs sex, year and height present and not zero', () => {
    expect(profileComplete(man)).toBe(true);
    expect(profileComplete({ ...man, birth_year: 0 })).toBe(false);
    expect(profileComplete({ ...man, height_cm: null })).toBe(false);
    expect(profileComplete(null)).toBe(false);
  });

  it.each([
    [1000, true],
    [1199, true],
    [1200, false],
    [0, false],
    [null, false],
    [-5, false],
  ])('targetTooLow(%s) = %s', (value, expected) => {
    expect(targetTooLow(value)).toBe(expected);
  });

  it('bar: eaten over the larger of eaten, target + burned and 1', () => {
    expect(kcalBarRatio(1000, 2000, 500)).toBe(0.4);
    expect(kcalBarRatio(3000, 2000, 500)).toBe(1);
    expect(kcalBarRatio(0, null, 0)).toBe(0);
    expect(kcalBarRatio(500, null, 0)).toBe(1);
  });

  it('the form opens with 1.2 and stores the year truncated, height as typed, target rounded', () => {
    const form = profileForm(null);
    expect(form).toEqual({
      sex: '',
      birthYear: '',
      heightCm: '',
      activityFactor: '1.2',
      kcalTarget: '',
    });
    expect(profileFormReady(form)).toBe(false);
    const filled = {
      sex: 'f' as const,
      birthYear: '1990.8',
      heightCm: '165,5',
      activityFactor: '1.55',
      kcalTarget: '1099.6',
    };
    expect(profileFromForm(filled)).toEqual({
      sex: 'f',
      birth_year: 1990,
      height_cm: 165.5,
      activity_factor: 1.55,
      kcal_target: 1100,
    });
    expect(profileTargetHint(filled)).toBe('too_low');
    expect(profileFromForm({ ...filled, kcalTarget: ' ' })?.kcal_target).toBeNull();
    expect(profileTargetHint({ ...filled, kcalTarget: '2000' })).toBeNull();
  });

  it.each([
    ['zero height', { heightCm: '0' }],
    ['negative height', { heightCm: '-170' }],
    ['no year', { birthYear: '' }],
    ['text for a year', { birthYear: 'abc' }],
    ['no sex', { sex: '' as const }],
    ['negative own target', { kcalTarget: '-100' }],
  ])('refuses to save with %s', (_name, patch) => {
    const form = {
      sex: 'm' as const,
      birthYear: '1990',
      heightCm: '180',
      activityFactor: '1.2',
      kcalTarget: '',
      ...patch,
    };
    expect(profileFormReady(form)).toBe(false);
    expect(profileFromForm(form)).toBeNull();
  });
});
