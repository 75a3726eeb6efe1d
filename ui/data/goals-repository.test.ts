import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { DataError } from './errors';
import { GoalMoveError, GoalRepository } from './goals-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('GoalRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let goals: GoalRepository;

  beforeAll(async () => {
    vault = await openTestVault('goals-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM goal_milestones' },
      { sql: 'DELETE FROM goal_values' },
      { sql: 'DELETE FROM goal_progress_log' },
      { sql: 'DELETE FROM goals' },
    ]);
    t = Date.parse('2024-05-01T10:00:00.000Z');
    goals = new GoalRepository(db, { clock: { now: () => t } });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);

  it('creates with the defaults of a new goal and reads booleans back', async () => {
    const g = await goals.create({ level: 'decade', title: 'Свой дом', area: 'personal' });
    expect(g).toMatchObject({
      level: 'decade',
      title: 'Свой дом',
      area: 'personal',
      parent_id: null,
      description: null,
      metric_unit: null,
      start_value: null,
      target_value: null,
      current_value: null,
      due_date: null,
      status: 'active',
      status_reason: null,
      progress_mode: 'auto',
      goal_type: 'classic',
      progress_manual: null,
      linked_metric: null,
      achievable_confirmed: false,
      sort: 0,
      deleted_at: null,
    });
    const flagged = await goals.update(g.id, { achievable_confirmed: true });
    expect(flagged.achievable_confirmed).toBe(true);
    expect(await raw('SELECT achievable_confirmed AS a FROM goals WHERE id = ?', [g.id])).toEqual([
      { a: 1 },
    ]);
  });

  it('lists by sort, then created_at, whatever the id order', async () => {
    const a = await goals.create({ level: 'month', title: 'a', area: 'health' }, 'zzz');
    t -= 1000;
    const b = await goals.create({ level: 'month', title: 'b', area: 'health' }, 'yyy');
    const c = await goals.create({ level: 'month', title: 'c', area: 'health', sort: -1 }, 'aaa');
    expect((await goals.list()).map((g) => g.id)).toEqual([c.id, b.id, a.id]);
  });

  it.each([
    ['with a reason', 'Нет времени', 'Нет времени'],
    ['without a reason, clearing the old one', undefined, null],
  ])('setStatus %s', async (_what, reason, stored) => {
    const g = await goals.create({ level: 'year', title: 'x', area: 'career' });
    await goals.setStatus(g.id, 'dropped', 'старая причина');
    const next = await goals.setStatus(g.id, reason ? 'dropped' : 'active', reason);
    expect(next.status_reason).toBe(stored);
  });

  it('moves when allowed and refuses with the reason code otherwise, writing nothing', async () => {
    const d = await goals.create({ level: 'decade', title: 'd', area: 'health' });
    const y = await goals.create({ level: 'year', title: 'y', area: 'health', parent_id: d.id });
    const m = await goals.create({ level: 'month', title: 'm', area: 'health', parent_id: y.id });
    expect((await goals.move(m.id, d.id)).parent_id).toBe(d.id);

    const before = await raw('SELECT * FROM goals ORDER BY id');
    for (const [id, parent, reason] of [
      [y.id, m.id, 'level'],
      [d.id, d.id, 'level'],
      ['missing', d.id, 'not_found'],
      [m.id, 'missing', 'not_found'],
    ] as const) {
      const error = await goals.move(id, parent).catch((e: unknown) => e);
      expect(error).toBeInstanceOf(GoalMoveError);
      expect(error).toMatchObject({ reason, message: `Нельзя перенести цель: ${reason}` });
    }
    expect(await raw('SELECT * FROM goals ORDER BY id')).toEqual(before);
    // A deleted goal is not among the goals a move may use.
    await goals.deleteGoal(y.id);
    await expect(goals.move(m.id, y.id)).rejects.toThrow('Нельзя перенести цель: not_found');
    expect((await goals.move(m.id, null)).parent_id).toBeNull();
  });

  it('refuses a goal under its own grandchild with "cycle"', async () => {
    // Only reachable with levels out of step, as older or synced data may have.
    await db.batch([
      {
        sql: `INSERT INTO goals (id, parent_id, level, title, area, created_at, updated_at) VALUES
          ('a', NULL, 'month', 'a', 'health', 'x', 'x'),
          ('b', 'a', 'quarter', 'b', 'health', 'x', 'x'),
          ('c', 'b', 'year', 'c', 'health', 'x', 'x')`,
      },
    ]);
    await expect(goals.move('a', 'c')).rejects.toThrow(new GoalMoveError('cycle'));
    expect((await goals.get('a'))?.parent_id).toBeNull();
  });

  it('deletes a goal: both children become roots, then the goal is soft-deleted', async () => {
    const p = await goals.create({ level: 'year', title: 'p', area: 'finance' });
    const c1 = await goals.create({
      level: 'month',
      title: 'c1',
      area: 'finance',
      parent_id: p.id,
    });
    const c2 = await goals.create({
      level: 'quarter',
      title: 'c2',
      area: 'finance',
      parent_id: p.id,
    });
    const ms = await goals.addMilestone(p.id, 'шаг');
    t += 60_000;
    await goals.softDelete(p.id);
    expect(await goals.get(p.id)).toBeNull();
    const deleted = await goals.get(p.id, true);
    expect(deleted?.deleted_at).toBe('2024-05-01T10:01:00.000Z');
    expect(deleted?.updated_at).toBe(deleted?.deleted_at);
    const kids = await goals.list();
    expect(kids.map((g) => [g.id, g.parent_id, g.updated_at])).toEqual([
      [c1.id, null, '2024-05-01T10:01:00.000Z'],
      [c2.id, null, '2024-05-01T10:01:00.000Z'],
    ]);
    expect((await goals.milestones(p.id)).map((m) => m.id)).toEqual([ms.id]);
    await expect(goals.update(p.id, { title: 'again' })).rejects.toThrow(
      new DataError('Запись не найдена'),
    );
  });

  it('numbers milestones after every earlier one, deleted ones included', async () => {
    const g = await goals.create({
      level: 'month',
      title: 'g',
      area: 'health',
      goal_type: 'milestones',
    });
    const other = await goals.create({ level: 'month', title: 'o', area: 'health' });
    await goals.addMilestone(other.id, 'чужой');
    const first = await goals.addMilestone(g.id, '  первый  ');
    const second = await goals.addMilestone(g.id, 'второй');
    expect([first.title, first.sort, second.sort]).toEqual(['первый', 1, 2]);
    await goals.removeMilestone(second.id);
    const third = await goals.addMilestone(g.id, 'третий');
    expect(third.sort).toBe(3);
    t += 1000;
    await goals.setMilestone(first.id, true);
    expect(await goals.milestones(g.id)).toEqual([
      { id: first.id, title: 'первый', done: true, sort: 1 },
      { id: third.id, title: 'третий', done: false, sort: 3 },
    ]);
    expect(
      await raw('SELECT done, updated_at FROM goal_milestones WHERE id = ?', [first.id]),
    ).toEqual([{ done: 1, updated_at: '2024-05-01T10:00:01.000Z' }]);
  });

  it('keeps dated values newest first and hides removed ones', async () => {
    const g = await goals.create({
      level: 'year',
      title: 'g',
      area: 'health',
      goal_type: 'target',
      due_date: '2024-12-31',
    });
    const a = await goals.addValue(g.id, '2024-05-01', 5, 'утро');
    const b = await goals.addValue(g.id, '2024-05-03', 7.5);
    const c = await goals.addValue(g.id, '2024-05-01', 3);
    expect(await goals.values(g.id)).toEqual([
      { id: b.id, date: '2024-05-03', value: 7.5, note: null },
      { id: c.id, date: '2024-05-01', value: 3, note: null },
      { id: a.id, date: '2024-05-01', value: 5, note: 'утро' },
    ]);
    await goals.removeValue(c.id);
    expect((await goals.values(g.id)).map((v) => v.id)).toEqual([b.id, a.id]);
  });

  it('reads the progress history by date and loads goals with their progress', async () => {
    const p = await goals.create({ level: 'year', title: 'p', area: 'health' });
    await goals.create({
      level: 'month',
      title: 'c',
      area: 'health',
      parent_id: p.id,
      status: 'done',
    });
    await goals.create({
      level: 'month',
      title: 'd',
      area: 'health',
      parent_id: p.id,
      progress_mode: 'manual',
      progress_manual: 40,
    });
    await db.execute(
      "INSERT INTO goal_progress_log (goal_id, date, progress) VALUES (?, '2024-05-02', 70), (?, '2024-04-30', 10)",
      [p.id, p.id],
    );
    expect(await goals.progressHistory(p.id)).toEqual([
      { date: '2024-04-30', progress: 10 },
      { date: '2024-05-02', progress: 70 },
    ]);
    const data = await goals.load();
    await goals.lastLog;
    expect(data.goals).toHaveLength(3);
    expect(data.progress[p.id]).toBe(70);
  });

  it('writes the monthly review in one transaction each step: a failed "Готово" leaves nothing to repeat', async () => {
    const a = await goals.create({ level: 'month', title: 'a', area: 'health' });
    const b = await goals.create({ level: 'month', title: 'b', area: 'health' });
    const c = await goals.create({ level: 'month', title: 'c', area: 'health' });
    await goals.applyReviewChanges([
      { id: a.id, kind: 'status', status: 'done' },
      { id: b.id, kind: 'due', due_date: '2024-05-31' },
      { id: c.id, kind: 'status', status: 'dropped', reason: 'Обзор месяца' },
    ]);
    expect(await goals.get(a.id)).toMatchObject({ status: 'done', status_reason: null });
    expect(await goals.get(b.id)).toMatchObject({ status: 'active', due_date: '2024-05-31' });
    expect(await goals.get(c.id)).toMatchObject({
      status: 'dropped',
      status_reason: 'Обзор месяца',
    });

    const month = () =>
      raw("SELECT value FROM settings WHERE key = 'goals.last_review_month'").then(
        (rows) => rows[0]?.value ?? null,
      );
    const before = await month();
    const newTitles = async () =>
      (await goals.list({ where: { level: 'month', due_date: '2024-05-31' } }))
        .map((g) => g.title)
        .filter((t) => t !== 'b')
        .sort();
    // The second insert fails: neither the first goal nor the reviewed month is stored.
    await db.execute(
      "CREATE TEMP TRIGGER review_fault BEFORE INSERT ON goals WHEN NEW.title = 'Второй' BEGIN SELECT RAISE(ABORT, 'сбой'); END",
    );
    try {
      await expect(goals.finishReview('2024-05', ['Первый', 'Второй'])).rejects.toThrow('сбой');
    } finally {
      await db.execute('DROP TRIGGER review_fault');
    }
    expect(await newTitles()).toEqual([]);
    expect(await month()).toBe(before);
    // "Готово" again: each goal once, due on the last day, and the month marked reviewed.
    await goals.finishReview('2024-05', ['Первый', 'Второй']);
    expect(await newTitles()).toEqual(['Второй', 'Первый']);
    expect(await month()).toBe('"2024-05"');
    expect(await goals.list({ where: { title: 'Первый' } })).toEqual([
      expect.objectContaining({ level: 'month', area: 'personal', status: 'active' }),
    ]);
  });
});
