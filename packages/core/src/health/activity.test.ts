import { describe, expect, it } from 'vitest';
import {
  activityKcal,
  activityKindFromText,
  activityMet,
  findActivityType,
  formatWorkoutDuration,
  interpolatePoints,
  nearestIntensity,
  paceAndSpeed,
  parseDuration,
  prepareActivity,
  stepsToDistance,
  workoutFormError,
  type ActivityType,
} from './activity';
import { weightOnDate } from './body';

const ctx = { profile: { sex: 'm' as const, height_cm: 180 }, weightKg: 70, customMet: null };

describe('workout energy', () => {
  it.each([
    ['run at 10 km/h, between 9.7 → 9.8 and 11.3 → 11', 'run', 5000, 1800, 10.025],
    ['run below the table', 'run', 7000, 3600, 8.3],
    ['run above the table', 'run', 18000, 3600, 14.5],
    ['run exactly on a point', 'run', 12900, 3600, 11.8],
    ['walk at 5 km/h', 'walk', 5000, 3600, 3.7],
    ['walk below the table', 'walk', 2000, 3600, 2.8],
    ['run without a duration', 'run', 5000, null, null],
    ['walk without a distance', 'walk', null, 3600, null],
  ] as const)('%s', (_name, type, distance, duration, met) => {
    const got = activityMet({ type, distance_m: distance, duration_sec: duration });
    if (met === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(met, 10);
  });

  it('swims by style (leisure by default), own kinds by their MET', () => {
    expect(activityMet({ type: 'swim' })).toBe(6);
    expect(activityMet({ type: 'swim', swim_style: 'butterfly' })).toBe(13.8);
    expect(activityMet({ type: 'custom' }, 7.5)).toBe(7.5);
    expect(activityMet({ type: 'custom' }, 0)).toBeNull();
  });

  it('interpolates over unsorted points', () => {
    expect(
      interpolatePoints(
        [
          [10, 20],
          [0, 0],
        ],
        5,
      ),
    ).toBe(10);
    expect(interpolatePoints([], 5)).toBeNull();
  });

  it('a 5 km run in 30 minutes by a 70 kg person burns 351 kcal', () => {
    const row = prepareActivity(
      { date: '2026-03-10', type: 'run', distance_m: 5000, duration_sec: 1800 },
      ctx,
    );
    expect(row).toMatchObject({ kcal: 351, kcal_manual: 0, intensity: null, distance_m: 5000 });
  });

  it('needs a weight, a duration and a MET', () => {
    expect(activityKcal(5, null, 3600)).toBeNull();
    expect(activityKcal(5, 70, null)).toBeNull();
    expect(activityKcal(null, 70, 3600)).toBeNull();
    expect(activityKcal(5, 70, 3600)).toBe(350);
    const swim = prepareActivity({ date: '2026-03-10', type: 'swim', distance_m: 1000 }, ctx);
    expect(swim.kcal).toBeNull();
  });

  it('uses the weight valid on the workout’s day: a later weight does not count', () => {
    const weights = [
      { date: '2026-03-05', kg: 80 },
      { date: '2026-03-12', kg: 70 },
    ];
    const input = { date: '2026-03-10', type: 'custom' as const, custom_type_id: 'at-gym' };
    const kcalOn = (date: string) =>
      prepareActivity(
        { ...input, date, duration_sec: 3600 },
        { ...ctx, customMet: 5, weightKg: weightOnDate(weights, date) },
      ).kcal;
    expect(kcalOn('2026-03-10')).toBe(400);
    expect(kcalOn('2026-03-12')).toBe(350);
    expect(kcalOn('2026-03-01')).toBeNull();
  });

  it('typed kcal win and are marked manual; the override is not stored', () => {
    const row = prepareActivity(
      {
        date: '2026-03-10',
        type: 'run',
        distance_m: 5000,
        duration_sec: 1800,
        kcal_override: 99.5,
      },
      ctx,
    );
    expect(row.kcal).toBe(100);
    expect(row.kcal_manual).toBe(1);
    expect(row).not.toHaveProperty('kcal_override');
  });

  it('keeps a swim style only on swims and the own kind only on custom workouts', () => {
    const row = prepareActivity(
      {
        date: '2026-03-10',
        type: 'run',
        distance_m: 1000,
        duration_sec: 300,
        swim_style: 'butterfly',
        custom_type_id: 'x',
        note: '  ',
      },
      ctx,
    );
    expect([row.swim_style, row.custom_type_id, row.note]).toEqual([null, null, null]);
  });
});

describe('steps', () => {
  it('10 000 steps by a 180 cm man: 0.747 m a step, 7470 m, 5378 s at 5 km/h', () => {
    expect(stepsToDistance(10_000, { sex: 'm', height_cm: 180 }, null)).toEqual({
      distance_m: 7470,
      duration_sec: 5378,
    });
    expect(stepsToDistance(10_000, { sex: 'f', height_cm: 170 }, 3600)).toEqual({
      distance_m: 7021,
      duration_sec: 3600,
    });
    expect(stepsToDistance(10_000, { sex: null, height_cm: 180 }, null)).toBeNull();
    expect(stepsToDistance(10_000, { sex: 'm', height_cm: null }, null)).toBeNull();
  });

  it('a walk of steps gets its distance, time and energy; without a profile no distance', () => {
    const walk = { date: '2026-03-10', type: 'walk' as const, steps: 10_000 };
    const row = prepareActivity(walk, ctx);
    expect(row).toMatchObject({ steps: 10_000, distance_m: 7470, duration_sec: 5378 });
    // 7470 m in 5378 s is 5.0 km/h: MET 3.5 + 0.25 × 0.8 ≈ 3.70.
    expect(row.kcal).toBe(Math.round((activityMet(row) ?? 0) * 70 * (5378 / 3600)));
    expect(prepareActivity(walk, { ...ctx, profile: null })).toMatchObject({
      distance_m: null,
      kcal: null,
    });
    // A given distance wins over steps.
    expect(prepareActivity({ ...walk, distance_m: 3000 }, ctx).distance_m).toBe(3000);
  });
});

describe('duration, pace and speed', () => {
  it.each([
    ['45', 2700],
    ['45,5', 2730],
    ['0.5', 30],
    ['45:30', 2730],
    ['1:05:00', 3900],
    [' 10:5 ', 605],
    ['1:2:3:4', null],
    ['', null],
    ['-5', null],
    ['1:-2', null],
    ['abc', null],
    [':30', null],
  ])('parseDuration(%j) = %s', (text, seconds) => {
    expect(parseDuration(text)).toBe(seconds);
  });

  it.each([
    [3900, '1:05:00'],
    [90.4, '1:30'],
    [59.6, '1:00'],
    [0, '0:00'],
  ])('formatWorkoutDuration(%s) = %s', (seconds, text) => {
    expect(formatWorkoutDuration(seconds)).toBe(text);
  });

  it('pace per km and speed to one decimal', () => {
    expect(paceAndSpeed(5000, 1800)).toEqual({ pace: '6:00', speed: 10 });
    expect(paceAndSpeed(4200, 1500)).toEqual({ pace: '5:57', speed: 10.1 });
    expect(paceAndSpeed(5000, 0)).toEqual({ pace: '0:00', speed: 0 });
    expect(paceAndSpeed(0, 100)).toBeNull();
  });
});

describe('kinds of workout', () => {
  it.each([
    ['Бег', 'run'],
    ['пробежка утром', 'run'],
    ['бегал 5 км', 'run'],
    ['Прогулка с собакой', 'walk'],
    ['шаги', 'walk'],
    ['гулял', 'walk'],
    ['Бассейн', 'swim'],
    ['плавал', 'swim'],
    ['Теннис', null],
    ['утренний бег', null],
  ])('activityKindFromText(%j) = %s', (text, kind) => {
    expect(activityKindFromText(text)).toBe(kind);
  });

  const types: ActivityType[] = [
    { id: 'a', name: 'Тренировка в зале', met: 5, archived: false, uses: 3 },
    { id: 'b', name: 'Теннис', met: 7, archived: true, uses: 0 },
    { id: 'c', name: 'Велосипед', met: 7.5, archived: false, uses: 1 },
  ];
  it.each([
    ['exact name of a hidden kind', ' теннис ', 'b'],
    ['word prefix', 'трен зал', 'a'],
    ['substring', 'сипед', 'c'],
    ['prefix does not find hidden kinds', 'тенн', null],
    ['nothing', 'бокс', null],
  ])('findActivityType: %s', (_name, text, id) => {
    expect(findActivityType(types, text)?.id ?? null).toBe(id);
  });

  it.each([
    [2.5, 'light'],
    [4, 'light'],
    [5, 'moderate'],
    [6.6, 'vigorous'],
    [7.5, 'vigorous'],
  ] as const)('nearestIntensity(%s) = %s', (met, intensity) => {
    expect(nearestIntensity(met)).toBe(intensity);
  });

  it.each([
    ['an own kind needs a duration', { type: 'custom', distance_m: 100 }, 'duration_required'],
    ['an own kind with a duration', { type: 'custom', duration_sec: 60 }, null],
    ['a run needs something', { type: 'run' }, 'amount_required'],
    ['a walk of steps', { type: 'walk', steps: 5000 }, null],
    [
      'a new kind needs a name',
      { type: 'custom', creatingType: true, duration_sec: 60 },
      'name_required',
    ],
    ['a negative distance', { type: 'run', distance_m: -5000, duration_sec: 60 }, 'negative'],
    ['negative typed kcal', { type: 'run', duration_sec: 60, kcal_override: -1 }, 'negative'],
  ] as const)('workoutFormError: %s', (_name, form, code) => {
    expect(workoutFormError(form)).toBe(code);
  });
});
