import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { HabitRepository } from './habits-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('HabitRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let habits: HabitRepository;

  beforeAll(async () => {
    vault = await openTestVault('habits-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM habit_checks' },
      { sql: 'DELETE FROM habits' },
      { sql: 'DELETE FROM goals' },
    ]);
    t = Date.parse('2026-03-01T09:00:00.000Z');
    habits = new HabitRepository(db, { clock: { now: () => t } });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);

  it('creates after the last non-deleted habit and reads flags as booleans', async () => {
    const a = await habits.create({ title: 'Вода' });
    expect(a).toMatchObject({
      title: 'Вода',
      min_version: null,
      schedule_type: 'daily',
      schedule_json: null,
      goal_id: null,
      remind_at: null,
      streaks_enabled: true,
      archived: false,
      sort: 1,
    });
    const b = await habits.create({
      title: 'Бег',
      schedule_type: 'weekdays',
      schedule_json: '[1,3,5]',
      streaks_enabled: false,
    });
    expect([b.sort, b.streaks_enabled]).toEqual([2, false]);
    await habits.remove(b.id);
    expect((await habits.create({ title: 'Чтение' })).sort).toBe(2);
  });

  it('lists by sort without archived habits unless asked', async () => {
    const a = await habits.create({ title: 'a' });
    const b = await habits.create({ title: 'b' });
    const c = await habits.create({ title: 'c' });
    await habits.update(a.id, { sort: 9 });
    const archived = await habits.update(b.id, { archived: true });
    expect(archived.archived).toBe(true);
    await habits.remove(c.id);
    expect((await habits.list()).map((h) => h.id)).toEqual([a.id]);
    expect((await habits.list(true)).map((h) => h.id)).toEqual([b.id, a.id]);
  });

  it('keeps one check row per day with its latest state', async () => {
    const h = await habits.create({ title: 'h' });
    await habits.setCheck(h.id, '2026-03-01', true);
    await habits.setCheck(h.id, '2026-02-20', true);
    t += 60_000;
    await habits.setCheck(h.id, '2026-03-01', false);
    expect(await raw('SELECT date, done, updated_at FROM habit_checks ORDER BY date')).toEqual([
      { date: '2026-02-20', done: 1, updated_at: '2026-03-01T09:00:00.000Z' },
      { date: '2026-03-01', done: 0, updated_at: '2026-03-01T09:01:00.000Z' },
    ]);
    expect(await habits.doneSince('2026-02-01')).toEqual(
      new Map([[h.id, new Set(['2026-02-20'])]]),
    );
    expect(await habits.doneSince('2026-02-21')).toEqual(new Map());
    await habits.setCheck(h.id, '2026-03-01', true);
    expect((await habits.doneSince('2026-02-21')).get(h.id)).toEqual(new Set(['2026-03-01']));
  });

  it('loads habits with their ticks and statistics for today', async () => {
    t = Date.parse('2026-03-01T09:00:00.000Z');
    const daily = await habits.create({ title: 'daily' });
    const weekly = await habits.create({
      title: 'weekly',
      schedule_type: 'times_per_week',
      schedule_json: 'garbage',
    });
    const gone = await habits.create({ title: 'gone' });
    for (const d of ['2026-03-01', '2026-03-02', '2026-03-03', '2026-03-04']) {
      await habits.setCheck(daily.id, d, true);
      await habits.setCheck(weekly.id, d, true);
    }
    await habits.setCheck(daily.id, '2025-01-01', true);
    await habits.remove(gone.id);
    const entries = await habits.load('2026-03-05');
    expect(entries.map((e) => e.habit.id)).toEqual([daily.id, weekly.id]);
    expect(entries[0]?.ticks).toEqual(
      new Set(['2026-03-01', '2026-03-02', '2026-03-03', '2026-03-04']),
    );
    expect(entries[0]?.stats).toMatchObject({ streak: 4, comeBack: false, rate30: 1 });
    // Four ticks this week of a damaged count read as three.
    expect(entries[1]?.stats).toMatchObject({ streak: 1, weekDone: 3 });
  });

  it('counts ticks for habit goals from the goal’s local creation day', async () => {
    await db.execute(
      `INSERT INTO goals (id, level, title, area, goal_type, target_value, created_at, updated_at) VALUES
        ('g', 'month', 'g', 'health', 'habit', 10, '2026-03-01T15:00:00.000Z', 'x'),
        ('k', 'month', 'k', 'health', 'habit', 10, '2026-03-01T15:00:00.000Z', 'x')`,
    );
    const linked = await habits.create({ title: 'Вода', goal_id: 'g' });
    const archived = await habits.create({ title: 'Бег', goal_id: 'g', archived: true });
    const deleted = await habits.create({ title: 'Сон', goal_id: 'g' });
    const free = await habits.create({ title: 'free' });
    for (const d of ['2026-03-01', '2026-03-02']) {
      for (const h of [linked, archived, deleted, free]) await habits.setCheck(h.id, d, true);
    }
    await habits.setCheck(linked.id, '2026-02-28', true);
    await habits.setCheck(linked.id, '2026-03-03', false);
    await habits.remove(deleted.id);
    expect(await habits.goalTickCounts('UTC')).toEqual(new Map([['g', 4]]));
    // 15:00 UTC on the 1st is the 2nd in Vladivostok: the ticks of the 1st no longer count.
    expect(await habits.goalTickCounts('Asia/Vladivostok')).toEqual(new Map([['g', 2]]));
    expect(await habits.linkedTitles('g')).toEqual(['Вода']);
    expect(await habits.linkedTitles('k')).toEqual([]);
  });
});
