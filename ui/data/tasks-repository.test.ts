import { quickAddWordsFromLists } from '@core/tasks';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import type { SqlRow } from './sql';
import { TaskRepository } from './tasks-repository';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const DAY = 86_400_000;

// Another language's words, as the tasks section's texts hand them in.
const OTHER_WORDS = quickAddWordsFromLists({
  today: 'today',
  dayAfterTomorrow: 'übermorgen',
  tomorrow: 'tomorrow',
  mon: 'monday',
  tue: 'tuesday',
  wed: 'wednesday',
  thu: 'thursday',
  fri: 'friday, freitag',
  sat: 'saturday',
  sun: 'sunday',
  beforeWeekday: 'on, am',
  beforeTime: 'at',
});

describe.skipIf(!storeReady)('TaskRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let tasks: TaskRepository;

  beforeAll(async () => {
    vault = await openTestVault('tasks-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([{ sql: 'DELETE FROM tasks' }, { sql: 'DELETE FROM goals' }]);
    t = Date.parse('2026-03-10T09:00:00.000Z');
    tasks = new TaskRepository(db, { clock: { now: () => t } });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);

  it('creates an open task with a trimmed title; a time goes only with a date', async () => {
    const a = await tasks.create({ title: '  Купить хлеб ', note: '   ', due_time: '10:00' });
    expect(a).toMatchObject({
      title: 'Купить хлеб',
      note: null,
      due_date: null,
      due_time: null,
      priority: 0,
      status: 'open',
      done_at: null,
      sort: 0,
      origin_ref: null,
      area: null,
      created_at: '2026-03-10T09:00:00.000Z',
    });
    const b = await tasks.create({ title: 'b', due_date: '2026-03-12', due_time: '10:00' });
    expect([b.due_date, b.due_time]).toEqual(['2026-03-12', '10:00']);
    // An absent date leaves date and time; clearing the date clears the time, which the
    // table would refuse to keep alone.
    const renamed = await tasks.update(b.id, { title: 'b2', due_date: undefined });
    expect([renamed.title, renamed.due_date, renamed.due_time]).toEqual([
      'b2',
      '2026-03-12',
      '10:00',
    ]);
    const cleared = await tasks.update(b.id, { due_date: null });
    expect([cleared.due_date, cleared.due_time]).toEqual([null, null]);
  });

  it('quick-adds from the line, explicit fields winning', async () => {
    await db.execute(
      "INSERT INTO goals (id, level, title, area, created_at, updated_at) VALUES ('g', 'month', 'g', 'health', 'x', 'x')",
    );
    const parsed = await tasks.quickAdd('Позвонить маме завтра в 15:00 !2', '2026-03-10');
    expect(parsed).toMatchObject({
      title: 'Позвонить маме',
      due_date: '2026-03-11',
      due_time: '15:00',
      priority: 2,
      goal_id: null,
    });
    const explicit = await tasks.quickAdd('отчёт завтра в 15:00 !2', '2026-03-10', {
      due_date: '2026-04-01',
      priority: 0,
      goal_id: 'g',
      area: 'career',
    });
    expect(explicit).toMatchObject({
      title: 'Отчёт',
      due_date: '2026-04-01',
      due_time: '15:00',
      priority: 0,
      goal_id: 'g',
      area: 'career',
    });
    const english = await tasks.quickAdd('report on friday', '2026-03-10', {}, OTHER_WORDS);
    expect([english.title, english.due_date]).toEqual(['Report', '2026-03-13']);
  });

  it('lists open tasks and those done in the last 14 days, by creation', async () => {
    const open = await tasks.create({ title: 'open' });
    const done13 = await tasks.create({ title: 'done 13 days ago' });
    const done14 = await tasks.create({ title: 'done exactly 14 days ago' });
    const done15 = await tasks.create({ title: 'done 15 days ago' });
    const gone = await tasks.create({ title: 'deleted' });
    const now = t + 30 * DAY;
    for (const [task, daysAgo] of [
      [done13, 13],
      [done14, 14],
      [done15, 15],
    ] as const) {
      t = now - daysAgo * DAY;
      await tasks.setDone(task.id, true);
    }
    await tasks.remove(gone.id);
    t = now;
    expect((await tasks.list()).map((x) => x.id)).toEqual([open.id, done13.id, done14.id]);
    expect((await tasks.list(now + DAY)).map((x) => x.id)).toEqual([open.id, done13.id]);
  });

  it('completes and reopens a task', async () => {
    const a = await tasks.create({ title: 'a', due_date: '2026-03-10' });
    t += 60_000;
    const done = await tasks.setDone(a.id, true);
    expect([done.status, done.done_at]).toEqual(['done', '2026-03-10T09:01:00.000Z']);
    t += 60_000;
    const reopened = await tasks.setDone(a.id, false);
    expect(await raw('SELECT status, done_at, updated_at FROM tasks WHERE id = ?', [a.id])).toEqual(
      [{ status: 'open', done_at: null, updated_at: '2026-03-10T09:02:00.000Z' }],
    );
    expect(reopened.status).toBe('open');
  });

  it('takes a bot entry once, even after the task is deleted', async () => {
    const first = await tasks.addFromBot('inbox-1', 'купить хлеб завтра', '2026-03-10');
    expect(first).toMatchObject({
      status: 'created',
      title: 'Купить хлеб',
      due_date: '2026-03-11',
    });
    expect(await tasks.addFromBot('inbox-1', 'купить хлеб завтра', '2026-03-10')).toEqual({
      status: 'duplicate',
    });
    if (first.status === 'created') await tasks.remove(first.task.id);
    expect((await tasks.addFromBot('inbox-1', 'другое', '2026-03-10')).status).toBe('duplicate');
    expect(await tasks.addFromBot('inbox-2', '   ', '2026-03-10')).toEqual({ status: 'rejected' });
    expect(await raw('SELECT origin_ref, goal_id, area FROM tasks')).toEqual([
      { origin_ref: 'inbox-1', goal_id: null, area: null },
    ]);
    const german = await tasks.addFromBot(
      'inbox-3',
      'Bericht am Freitag',
      '2026-03-10',
      OTHER_WORDS,
    );
    expect(german).toMatchObject({ status: 'created', title: 'Bericht', due_date: '2026-03-13' });
  });

  it('applies drops onto groups', async () => {
    const today = '2026-03-10';
    const soon = await tasks.create({ title: 'soon', due_date: '2026-03-11', due_time: '08:00' });
    const before = await raw('SELECT * FROM tasks WHERE id = ?', [soon.id]);
    t += 60_000;
    expect(await tasks.drop(soon, 'overdue', today)).toBe(false);
    expect(await tasks.drop(soon, 'tomorrow', today)).toBe(true);
    expect(await raw('SELECT * FROM tasks WHERE id = ?', [soon.id])).toEqual(before);

    await tasks.drop(soon, 'later', today);
    expect(await tasks.get(soon.id)).toMatchObject({ due_date: '2026-03-12', due_time: '08:00' });

    await tasks.drop((await tasks.get(soon.id))!, 'someday', today);
    expect(await tasks.get(soon.id)).toMatchObject({ due_date: null, due_time: null });

    await tasks.drop((await tasks.get(soon.id))!, 'done', today);
    expect(await tasks.get(soon.id)).toMatchObject({ status: 'done' });

    await tasks.drop((await tasks.get(soon.id))!, 'today', today);
    expect(await tasks.get(soon.id)).toMatchObject({
      status: 'open',
      done_at: null,
      due_date: today,
    });
  });
});
