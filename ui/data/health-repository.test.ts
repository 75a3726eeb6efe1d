import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { HealthError, healthErrorText } from './health-errors';
import { HealthRepository } from './health-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('HealthRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let health: HealthRepository;
  let t: number;

  beforeAll(async () => {
    vault = await openTestVault('health-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM health_activity' },
      { sql: "DELETE FROM health_activity_types WHERE id NOT LIKE 'at-%'" },
      { sql: 'UPDATE health_activity_types SET uses = 0, archived = 0' },
      { sql: 'DELETE FROM health_weight' },
      { sql: 'DELETE FROM health_water' },
      { sql: 'DELETE FROM health_vitals' },
      { sql: 'DELETE FROM health_profile' },
    ]);
    t = Date.parse('2026-03-10T09:00:00.000Z');
    health = new HealthRepository(db, { clock: { now: () => t++ } });
  });

  const count = async (table: string) =>
    (await db.query<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`))[0]?.n;

  it('stores the profile as one row and overwrites all five fields', async () => {
    expect(await health.getProfile()).toBeNull();
    await health.setProfile({
      sex: 'm',
      birth_year: 1990,
      height_cm: 180.5,
      activity_factor: 1.55,
      kcal_target: 1900,
    });
    await health.setProfile({
      sex: 'f',
      birth_year: 1991,
      height_cm: 165,
      activity_factor: 1.2,
      kcal_target: null,
    });
    expect(await health.getProfile()).toEqual({
      sex: 'f',
      birth_year: 1991,
      height_cm: 165,
      activity_factor: 1.2,
      kcal_target: null,
    });
    expect(await count('health_profile')).toBe(1);
  });

  it('computes a day’s target with the weight valid on that day', async () => {
    await health.setProfile({
      sex: 'm',
      birth_year: 1990,
      height_cm: 180,
      activity_factor: 1.2,
      kcal_target: null,
    });
    await health.setWeight('2025-06-01', 80);
    expect(await health.kcalTarget('2025-05-31')).toBeNull();
    expect(await health.kcalTarget('2025-06-15')).toBe(2106);
  });

  it('keeps one weight a day, reads the weight valid on a day, refuses absurd weights', async () => {
    await health.setWeight('2026-03-01', 80);
    await health.setWeight('2026-03-05', 79);
    await health.setWeight('2026-03-05', 78.4);
    expect(await health.listWeights()).toMatchObject([
      { date: '2026-03-01', kg: 80 },
      { date: '2026-03-05', kg: 78.4 },
    ]);
    expect(await health.weightOn('2026-02-28')).toBeNull();
    expect(await health.weightOn('2026-03-04')).toBe(80);
    expect(await health.weightOn('2026-04-01')).toBe(78.4);
    expect(await health.latestWeight()).toMatchObject({ date: '2026-03-05', kg: 78.4 });
    for (const kg of [0, -70, 700, Number.NaN]) {
      await expect(health.setWeight('2026-03-06', kg)).rejects.toThrow(healthErrorText.weight);
    }
    expect(await count('health_weight')).toBe(2);
    await health.setWeight('2026-03-09', 78);
    const dates = async (from: string, to: string) =>
      (await health.weightsCovering(from, to)).map((w) => w.date);
    // From the one holding on the first day (if any) to the last day.
    for (const [from, to, want] of [
      ['2026-02-01', '2026-02-28', []],
      ['2026-02-20', '2026-03-01', ['2026-03-01']],
      ['2026-03-03', '2026-03-06', ['2026-03-01', '2026-03-05']],
      ['2026-03-05', '2026-03-08', ['2026-03-05']],
      ['2026-03-10', '2026-04-01', ['2026-03-09']],
    ] as const) {
      expect(await dates(from, to), `${from}..${to}`).toEqual(want);
    }
    await health.deleteWeight('2026-03-09');
    await health.deleteWeight('2026-03-05');
    expect(await health.weightOn('2026-04-01')).toBe(80);
  });

  it('workouts take the weight valid on their day; a later weight is not used', async () => {
    await health.setWeight('2026-03-01', 70);
    const run = await health.addActivity({
      date: '2026-03-05',
      type: 'run',
      distance_m: 5000,
      duration_sec: 1800,
    });
    expect(run).toMatchObject({ kcal: 351, kcal_manual: 0, intensity: null });
    // A heavier weight entered for a later day leaves the run alone …
    await health.setWeight('2026-03-08', 90);
    expect((await health.getActivity(run.id))?.kcal).toBe(351);
    // … but editing it onto that day recomputes with the new weight.
    const edited = await health.updateActivity(run.id, {
      date: '2026-03-08',
      type: 'run',
      distance_m: 5000,
      duration_sec: 1800,
    });
    expect(edited.kcal).toBe(Math.round(10.025 * 90 * 0.5));
    // Before the first weight: no energy.
    const early = await health.addActivity({
      date: '2026-02-01',
      type: 'swim',
      duration_sec: 3600,
    });
    expect(early.kcal).toBeNull();
    const typed = await health.updateActivity(early.id, {
      date: '2026-02-01',
      type: 'swim',
      duration_sec: 3600,
      kcal_override: 420.4,
    });
    expect([typed.kcal, typed.kcal_manual]).toEqual([420, 1]);
  });

  it('own kinds: uses counted, order by uses, found by name, unknown id refused', async () => {
    await health.setWeight('2026-03-01', 80);
    const gym = await health.addActivity({
      date: '2026-03-02',
      type: 'custom',
      custom_type_id: 'at-yoga',
      duration_sec: 3600,
    });
    expect(gym.kcal).toBe(200);
    expect((await health.listActivityTypes()).map((x) => [x.id, x.uses])).toEqual([
      ['at-yoga', 1],
      ['at-bike', 0],
      ['at-gym', 0],
      ['at-home', 0],
    ]);
    const tennis = await health.createActivityType('  Теннис ', 7);
    expect(tennis.name).toBe('Теннис');
    await health.updateActivityType(tennis.id, { archived: true });
    expect((await health.listActivityTypes()).some((x) => x.id === tennis.id)).toBe(false);
    expect((await health.findActivityType('теннис'))?.id).toBe(tennis.id);
    expect((await health.findActivityType('вело'))?.id).toBe('at-bike');
    await expect(health.updateActivityType('nope', { met: 3 })).rejects.toThrow(
      'Вид нагрузки не найден',
    );
    await expect(health.createActivityType('x', 25)).rejects.toBeInstanceOf(HealthError);
    await expect(
      health.addActivity({
        date: '2026-03-02',
        type: 'custom',
        custom_type_id: 'nope',
        duration_sec: 60,
      }),
    ).rejects.toThrow('Вид нагрузки не найден');
    await expect(
      health.addActivity({ date: '2026-03-02', type: 'custom', duration_sec: 60 }),
    ).rejects.toThrow('Вид нагрузки не найден');
  });

  it('walks from steps use the profile; moves, sums and dates', async () => {
    await health.setProfile({
      sex: 'm',
      birth_year: 1990,
      height_cm: 180,
      activity_factor: 1.2,
      kcal_target: null,
    });
    const walk = await health.addActivity({ date: '2026-03-02', type: 'walk', steps: 10_000 });
    expect(walk).toMatchObject({ distance_m: 7470, duration_sec: 5378, steps: 10_000 });
    await health.addActivity({
      date: '2026-03-02',
      type: 'run',
      distance_m: 3000,
      duration_sec: 900,
    });
    const swim = await health.addActivity({
      date: '2026-03-03',
      type: 'swim',
      distance_m: 1000,
      duration_sec: 1800,
    });
    await health.moveActivity(swim.id, '2026-03-04');
    expect(await health.activityDates('2026-03-01', '2026-03-31')).toEqual([
      '2026-03-02',
      '2026-03-04',
    ]);
    expect(await health.distances('2026-03-01', '2026-03-31')).toEqual([
      { date: '2026-03-02', type: 'run', distance_m: 3000 },
      { date: '2026-03-02', type: 'walk', distance_m: 7470 },
      { date: '2026-03-04', type: 'swim', distance_m: 1000 },
    ]);
    expect(await health.distanceSum('walk', '2026-03-02', '2026-03-02')).toBe(7470);
    expect(await health.activitySums('2026-03-02')).toEqual({ burned: 0, distance_m: 10_470 });
    await health.removeActivity(walk.id);
    expect(await health.listActivities('2026-03-02')).toHaveLength(1);
    await expect(
      health.addActivity({ date: '2026-03-02', type: 'run', distance_m: -5, duration_sec: 60 }),
    ).rejects.toThrow(healthErrorText.workout);
  });

  it('water: whole millilitres from 1 to 5000; 50 litres writes nothing', async () => {
    await health.addWater('2026-03-02', 249.6);
    await health.addWater('2026-03-02', 500, 'inbox-1');
    const third = await health.addWater('2026-03-03', 250);
    for (const ml of [50_000, 0, -250]) {
      await expect(health.addWater('2026-03-02', ml)).rejects.toThrow(healthErrorText.water);
    }
    expect((await health.listWater('2026-03-02')).map((w) => w.ml)).toEqual([250, 500]);
    await health.removeWater(third.id);
    expect(await health.waterByDay('2026-03-01', '2026-03-31')).toEqual([
      { date: '2026-03-02', ml: 750 },
    ]);
  });

  it('vitals: sorted by time with timeless first; 300/20 refused before the write', async () => {
    await health.addVitals({
      date: '2026-03-02',
      time: '09:00',
      systolic: 120,
      diastolic: 80,
      pulse: 60,
    });
    await health.addVitals({ date: '2026-03-02', systolic: null, diastolic: null, pulse: 72 });
    await health.addVitals({
      date: '2026-03-02',
      time: '07:30',
      systolic: 135,
      diastolic: 85,
      pulse: null,
    });
    await expect(
      health.addVitals({ date: '2026-03-02', systolic: 300, diastolic: 20, pulse: null }),
    ).rejects.toThrow(healthErrorText.vitals);
    await expect(
      health.addVitals({ date: '2026-03-02', systolic: null, diastolic: null, pulse: null }),
    ).rejects.toThrow(healthErrorText.vitals);
    expect((await health.listVitals('2026-03-02')).map((v) => v.time)).toEqual([
      null,
      '07:30',
      '09:00',
    ]);
    expect((await health.vitalsBetween('2026-03-01', '2026-03-02')).map((v) => v.time)).toEqual([
      null,
      '07:30',
      '09:00',
    ]);
    const rows = await db.query<SqlRow>('SELECT COUNT(*) AS n FROM health_vitals');
    expect(rows[0]?.n).toBe(3);
  });
});
