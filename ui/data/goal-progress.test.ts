import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { GoalMetricReader } from './goal-metrics';
import { GoalEntryError, GoalRepository } from './goals-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const STAMP = '2026-03-01T08:00:00.000Z';
const CLEARED = [
  'goal_milestones',
  'goal_values',
  'goal_progress_log',
  'habit_checks',
  'habits',
  'goals',
  'health_activity',
  'health_weight',
  'business_records',
  'businesses',
  'fin_transactions',
  'fin_categories',
  'fx_rates',
];

describe.skipIf(!storeReady)('goal progress through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let goals: GoalRepository;

  beforeAll(async () => {
    vault = await openTestVault('goal-progress');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      ...CLEARED.map((table) => ({ sql: `DELETE FROM ${table}` })),
      {
        sql: "INSERT INTO settings(key, value) VALUES ('user.tz', '\"UTC\"') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      },
    ]);
    t = Date.parse(STAMP);
    goals = new GoalRepository(db, { clock: { now: () => t }, metrics: new GoalMetricReader(db) });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);
  const exec = (sql: string, params: (string | number | null)[] = []) => db.execute(sql, params);
  const run = (
    id: string,
    date: string,
    type: string,
    metres: number,
    deleted: string | null = null,
  ) =>
    exec(
      'INSERT INTO health_activity(id, date, type, distance_m, created_at, updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      [id, date, type, metres, STAMP, STAMP, deleted],
    );
  const weight = (date: string, kg: number) =>
    exec('INSERT INTO health_weight(id, date, kg, created_at, updated_at) VALUES (?, ?, ?, ?, ?)', [
      `w-${date}`,
      date,
      kg,
      STAMP,
      STAMP,
    ]);

  it('computes every special type from its side rows in one goals query', async () => {
    const target = await goals.create({
      level: 'month',
      title: 'target',
      area: 'health',
      goal_type: 'target',
      target_value: 100,
      due_date: '2026-03-31',
    });
    const average = await goals.create({
      level: 'month',
      title: 'average',
      area: 'health',
      goal_type: 'average',
      start_value: 8,
      target_value: 6,
      due_date: '2026-03-31',
    });
    const steps = await goals.create({
      level: 'month',
      title: 'steps',
      area: 'personal',
      goal_type: 'milestones',
    });
    const habit = await goals.create({
      level: 'month',
      title: 'habit',
      area: 'health',
      goal_type: 'habit',
      target_value: 10,
    });
    const flag = await goals.create({
      level: 'month',
      title: 'flag',
      area: 'personal',
      goal_type: 'boolean',
      status: 'done',
    });
    const parent = await goals.create({ level: 'quarter', title: 'parent', area: 'health' });
    await goals.update(target.id, { parent_id: parent.id });
    await goals.update(steps.id, { parent_id: parent.id });

    t = Date.parse('2026-03-10T12:00:00.000Z');
    await goals.addValue(target.id, '2026-03-02', '12,5');
    await goals.addValue(target.id, '2026-03-05', 30);
    await goals.addValue(average.id, '2026-03-03', 7);
    await goals.addValue(average.id, '2026-03-04', '7');
    const removed = await goals.addValue(target.id, '2026-03-06', 50);
    await goals.removeValue(removed.id);
    const a = await goals.addMilestone(steps.id, 'a');
    await goals.addMilestone(steps.id, 'b');
    const c = await goals.addMilestone(steps.id, 'c');
    await goals.addMilestone(steps.id, 'd');
    await goals.setMilestone(a.id, true);
    await goals.removeMilestone(c.id);
    await exec(
      "INSERT INTO habits(id, title, goal_id, archived, created_at, updated_at) VALUES ('h1', 'Бег', ?, 1, ?, ?), ('h2', 'Удалена', ?, 0, ?, ?)",
      [habit.id, STAMP, STAMP, habit.id, STAMP, '2026-03-02T00:00:00.000Z'],
    );
    await exec("UPDATE habits SET deleted_at = '2026-03-02T00:00:00.000Z' WHERE id = 'h2'");
    await exec(
      `INSERT INTO habit_checks(habit_id, date, done, updated_at) VALUES
        ('h1', '2026-02-28', 1, ?), ('h1', '2026-03-01', 1, ?), ('h1', '2026-03-02', 1, ?),
        ('h1', '2026-03-03', 0, ?), ('h2', '2026-03-04', 1, ?)`,
      [STAMP, STAMP, STAMP, STAMP, STAMP],
    );

    const { progress } = await goals.load();
    expect(progress[target.id]).toBeCloseTo(42.5, 6);
    expect(progress[average.id]).toBe(50);
    expect(progress[steps.id]).toBeCloseTo(100 / 3, 6);
    // Archived habits count; ticks before the creation day and of deleted habits do not.
    expect(progress[habit.id]).toBe(20);
    expect(progress[flag.id]).toBe(100);
    expect(progress[parent.id]).toBeCloseTo((42.5 + 100 / 3) / 2, 6);
  });

  it('refreshes active linked goals from health, finance and business; others keep their value', async () => {
    const linked = (title: string, linked_metric: string, patch = {}) =>
      goals.create({
        level: 'month',
        title,
        area: 'health',
        progress_mode: 'linked',
        linked_metric,
        due_date: '2026-03-31',
        ...patch,
      });
    const run100 = await linked('run', 'run_km', { start_value: 0, target_value: 100 });
    const walk = await linked('walk', 'walk_km', { due_date: null });
    const swim = await linked('swim', 'swim_m');
    const kg = await linked('weight', 'weight', { start_value: 90, target_value: 80 });
    const income = await linked('income', 'income_total');
    const food = await linked('food', 'expense_category:food');
    const profit = await linked('profit', 'business_profit:b1');
    const lost = await linked('lost', 'business_revenue:nope');
    const bad = await linked('bad', 'weight:1', { current_value: 3 });
    const paused = await linked('paused', 'run_km', { status: 'paused', current_value: 7 });

    t = Date.parse('2026-03-20T12:00:00.000Z');
    await run('r1', '2026-03-02', 'run', 12_500);
    await run('r2', '2026-03-31', 'run', 10_000);
    await run('r3', '2026-04-01', 'run', 99_000);
    await run('r4', '2026-03-05', 'run', 5_000, STAMP);
    await run('r5', '2026-02-28', 'walk', 3_000);
    await run('r6', '2026-03-20', 'walk', 4_200);
    await run('r7', '2026-03-21', 'walk', 1_000);
    await run('r8', '2026-03-10', 'swim', 1_500);
    await weight('2026-02-01', 88);
    await weight('2026-04-10', 85);
    await db.batch([
      {
        sql: `INSERT INTO fin_categories(id, kind, parent_id, name, created_at, updated_at) VALUES
          ('salary', 'income', NULL, 'Зарплата', ?, ?), ('food', 'expense', NULL, 'Еда', ?, ?),
          ('cafe', 'expense', 'food', 'Кафе', ?, ?)`,
        params: [STAMP, STAMP, STAMP, STAMP, STAMP, STAMP],
      },
      {
        sql: "INSERT INTO fx_rates(date, base, quote, rate) VALUES ('2026-03-01', 'USD', 'RUB', '100')",
      },
      {
        sql: `INSERT INTO fin_transactions(id, kind, amount_minor, currency, date, category_id, created_at, updated_at) VALUES
          ('t1', 'income', 1000000, 'RUB', '2026-03-05', 'salary', ?, ?),
          ('t2', 'income', 5000, 'USD', '2026-03-06', 'salary', ?, ?),
          ('t3', 'income', 9900, 'PLN', '2026-03-06', 'salary', ?, ?),
          ('t4', 'expense', 30000, 'RUB', '2026-03-07', 'cafe', ?, ?)`,
        params: Array(8).fill(STAMP),
      },
      {
        sql: "INSERT INTO settings(key, value) VALUES ('finance.main_currency', '\"RUB\"') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      },
      {
        sql: `INSERT INTO businesses(id, title, currency, created_at, updated_at) VALUES ('b1', 'Кофейня', 'EUR', ?, ?)`,
        params: [STAMP, STAMP],
      },
      {
        sql: `INSERT INTO business_records(id, business_id, month, kind, amount_minor, created_at, updated_at) VALUES
          ('br1', 'b1', '2026-03', 'revenue', 500000, ?, ?), ('br2', 'b1', '2026-03', 'cost', 120050, ?, ?),
          ('br3', 'b1', '2026-04', 'revenue', 900000, ?, ?)`,
        params: Array(6).fill(STAMP),
      },
    ]);

    const data = await goals.load();
    const current = Object.fromEntries(data.goals.map((g) => [g.title, g.current_value]));
    expect(current).toEqual({
      run: 22.5,
      walk: 4.2, // no due date: up to today
      swim: 1500,
      weight: 85, // the latest, whatever its date
      income: 15_000, // 10 000 RUB + 50 USD at 100; PLN without a rate skipped
      food: 300,
      profit: 3799.5, // EUR, March only: April is after the due month
      lost: null,
      bad: null,
      paused: 7,
    });
    expect(data.progress[run100.id]).toBe(22.5);
    expect(data.progress[kg.id]).toBe(50);
    for (const g of [walk, swim, income, food, profit, lost, bad, paused]) {
      expect(data.progress[g.id]).toBeDefined();
    }

    // A second query with nothing moved writes no goal.
    const before = await raw('SELECT id, updated_at FROM goals ORDER BY id');
    t += 60_000;
    await goals.load();
    expect(await raw('SELECT id, updated_at FROM goals ORDER BY id')).toEqual(before);
  });

  it('logs a row only when a value moved: once a day, overwritten the same day', async () => {
    const g = await goals.create({
      level: 'month',
      title: 'manual',
      area: 'personal',
      progress_mode: 'manual',
      progress_manual: 10,
    });
    const log = () =>
      raw('SELECT date, progress FROM goal_progress_log WHERE goal_id = ? ORDER BY date', [g.id]);
    const query = async () => {
      await goals.load();
      return goals.lastLog;
    };

    expect(await query()).toBe(1);
    expect(await query()).toBe(0);
    await goals.update(g.id, { progress_manual: 25.04 });
    expect(await query()).toBe(1);
    expect(await log()).toEqual([{ date: '2026-03-01', progress: 25 }]);

    t = Date.parse('2026-03-02T09:00:00.000Z');
    expect(await query()).toBe(0);
    await goals.update(g.id, { progress_manual: 40 });
    expect(await query()).toBe(1);
    expect(await log()).toEqual([
      { date: '2026-03-01', progress: 25 },
      { date: '2026-03-02', progress: 40 },
    ]);
    // Back to an old value is still a move.
    await goals.update(g.id, { progress_manual: 25 });
    expect(await query()).toBe(1);
    expect(await log()).toEqual([
      { date: '2026-03-01', progress: 25 },
      { date: '2026-03-02', progress: 25 },
    ]);
  });

  it('refuses a bad value or milestone before writing anything', async () => {
    const g = await goals.create({
      level: 'month',
      title: 'g',
      area: 'health',
      goal_type: 'target',
      due_date: '2026-03-31',
    });
    t = Date.parse('2026-03-15T12:00:00.000Z');
    const cases: [string, string | number, string][] = [
      ['2026-03-10', 'много', 'bad_number'],
      ['2026-03-10', Number.POSITIVE_INFINITY, 'bad_number'],
      ['2026-03-32', '1', 'bad_date'],
      ['2026-02-28', '1', 'out_of_span'],
      ['2026-04-01', '1', 'out_of_span'],
    ];
    for (const [date, value, code] of cases) {
      await expect(goals.addValue(g.id, date, value)).rejects.toMatchObject({ code });
    }
    await expect(goals.addMilestone(g.id, '   ')).rejects.toBeInstanceOf(GoalEntryError);
    expect(await raw('SELECT COUNT(*) AS n FROM goal_values')).toEqual([{ n: 0 }]);
    expect(await raw('SELECT COUNT(*) AS n FROM goal_milestones')).toEqual([{ n: 0 }]);
    await expect(goals.addValue('missing', '2026-03-10', 1)).rejects.toThrow('Запись не найдена');
  });
});
