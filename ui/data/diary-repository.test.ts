import { addDays } from '@core/tasks';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { CalendarRepository } from './calendar-repository';
import { DatabaseClient } from './database-client';
import { DiaryRepository } from './diary-repository';
import { FinanceRepository } from './finance-repository';
import { HabitRepository } from './habits-repository';
import { HealthRepository } from './health-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';
import { vaultDayTagSources, vaultMoodLinks } from './vault-mood-links';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('DiaryRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let diary: DiaryRepository;

  beforeAll(async () => {
    vault = await openTestVault('diary-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM diary_entries' },
      { sql: 'DELETE FROM health_activity' },
      { sql: 'DELETE FROM habit_checks' },
      { sql: 'DELETE FROM habits' },
      { sql: 'DELETE FROM tasks' },
      { sql: 'DELETE FROM fin_transactions' },
      { sql: 'DELETE FROM calendar_events' },
      { sql: 'DELETE FROM goals' },
    ]);
    t = Date.parse('2026-03-10T09:00:00.000Z');
    diary = new DiaryRepository(db, { clock: { now: () => (t += 1) } });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);

  it('a mood score from the bot is stored once per inbox reference, deleted ones too', async () => {
    expect(await diary.addFromBot('inbox-1', '2026-03-10', 4)).toBe(true);
    expect(await diary.addFromBot('inbox-1', '2026-03-10', 4)).toBe(false);
    const [entry] = await diary.latest();
    expect(entry).toMatchObject({
      date: '2026-03-10',
      text: null,
      mood: 4,
      emotions: [],
      tags: [],
      origin: 'bot',
      origin_ref: 'inbox-1',
    });
    await diary.softDelete(entry!.id);
    expect(await diary.addFromBot('inbox-1', '2026-03-10', 4)).toBe(false);
    expect(await raw('SELECT COUNT(*) AS n FROM diary_entries')).toEqual([{ n: 1 }]);
  });

  it('saves a form as a manual entry; lists newest first, at most the limit; unreadable lists as empty', async () => {
    expect(
      await diary.save({ text: '  ', mood: null, emotions: [], tags: [] }, '2026-03-10'),
    ).toBeNull();
    const a = await diary.save(
      { text: ' День ', mood: null, emotions: ['радость'], tags: ['спорт'] },
      '2026-03-10',
    );
    expect(a).toMatchObject({
      text: 'День',
      mood: null,
      emotions: ['радость'],
      tags: ['спорт'],
      origin: 'manual',
    });
    await diary.save({ text: '', mood: 2, emotions: [], tags: [] }, '2026-03-10');
    await db.execute("UPDATE diary_entries SET tags = 'oops' WHERE id = ?", [a!.id]);
    const list = await diary.latest();
    expect(list.map((e) => e.mood)).toEqual([2, null]);
    expect(list[1]?.tags).toEqual([]);
    expect(await diary.latest(1)).toHaveLength(1);
  });

  it('days: one mean per date, union of tags, deleted entries left out; the series rounds in SQL', async () => {
    const add = (date: string, mood: number | null, tags: string[] = [], text = 'x') =>
      diary.create({
        date,
        text,
        mood: mood as never,
        emotions: [],
        tags,
        origin: 'manual',
        origin_ref: null,
      });
    await add('2026-03-01', 2, ['спорт']);
    await add('2026-03-01', 5, ['чтение']);
    await add('2026-03-02', null, ['спорт']);
    await add('2026-03-03', 4);
    await add('2026-03-03', 4);
    await add('2026-03-03', 5);
    const gone = await add('2026-03-04', 1);
    await diary.softDelete(gone.id);
    expect(await diary.daysBetween('2026-03-01', '2026-03-04')).toEqual([
      { date: '2026-03-01', mood: 3.5, tags: ['спорт', 'чтение'] },
      { date: '2026-03-02', mood: null, tags: ['спорт'] },
      { date: '2026-03-03', mood: 13 / 3, tags: [] },
    ]);
    expect(await diary.moodSeries('2026-03-01', '2026-03-31')).toEqual([
      { date: '2026-03-01', mood: 3.5 },
      { date: '2026-03-03', mood: 4.3 },
    ]);
  });

  it('mood links: workout days gain "тренировка"; too few days give none', async () => {
    const today = '2026-03-31';
    for (let i = 0; i < 11; i += 1) {
      const date = addDays(today, -i);
      await diary.create({
        date,
        text: null,
        mood: i < 8 ? 5 : 3,
        emotions: [],
        tags: [],
        origin: 'manual',
        origin_ref: null,
      });
      if (i < 8) {
        await db.execute(
          "INSERT INTO health_activity (id, date, type, duration_sec, created_at, updated_at) VALUES (?, ?, 'run', 1800, 'x', 'x')",
          [`act-${i}`, date],
        );
      }
    }
    // An activity outside the window and a deleted one change nothing.
    await db.execute(
      "INSERT INTO health_activity (id, date, type, created_at, updated_at, deleted_at) VALUES ('gone', ?, 'run', 'x', 'x', 'x')",
      [addDays(today, -9)],
    );
    expect(await diary.moodLinks(today)).toEqual([
      { tag: 'тренировка', days: 8, withAvg: 5, withoutAvg: 3, diff: 2 },
    ]);
    await db.execute("UPDATE health_activity SET deleted_at = 'x' WHERE id = 'act-0'");
    expect(await diary.moodLinks(today)).toEqual([]);
  });

  it('vault-wide links: habits kept and completed tasks as derived tags, the diary tags left out', async () => {
    const today = '2026-03-31';
    const zone = 'Europe/Minsk';
    const habits = new HabitRepository(db);
    const habit = await habits.create({ title: 'Медитация' } as never);
    for (let i = 0; i < 11; i += 1) {
      const date = addDays(today, -i);
      await diary.create({
        date,
        text: null,
        mood: i < 8 ? 4 : 2,
        emotions: [],
        tags: ['спорт'],
        origin: 'manual',
        origin_ref: null,
      });
      if (i < 8) await habits.setCheck(habit.id, date, true);
    }
    // A task completed at 22:30 Minsk time on the 30th (19:30Z) tags the 30th only.
    await db.execute(
      "INSERT INTO tasks (id, title, status, done_at, created_at, updated_at) VALUES ('t1', 't', 'done', '2026-03-30T19:30:00.000Z', 'x', 'x')",
    );
    const sources = vaultDayTagSources({
      db,
      habits,
      health: new HealthRepository(db),
      calendar: new CalendarRepository(db),
      finance: new FinanceRepository(db),
      mainCurrency: async () => 'RUB',
    });
    const links = await vaultMoodLinks(diary, sources, today, zone);
    expect(links).toEqual([
      { tag: `habit:${habit.id}`, days: 8, withAvg: 4, withoutAvg: 2, diff: 2 },
    ]);
  });

  it('each vault source reads its own section: workouts, spending, completed tasks, goal events', async () => {
    const zone = 'Europe/Minsk';
    const range = { from: '2026-03-01', to: '2026-03-31', zone };
    const finance = new FinanceRepository(db);
    await finance.ensureDefaults('RUB');
    const expense = (await finance.listCategories()).find((c) => c.kind === 'expense')!;
    const spend = (date: string, amount_minor: number) =>
      finance.addTransaction({
        kind: 'expense',
        amount_minor,
        currency: 'RUB',
        date,
        category_id: expense.id,
      });
    await spend('2026-03-02', 100);
    await spend('2026-03-03', 300);
    await spend('2026-03-04', 200);
    await spend('2026-03-04', 300);
    await finance.addTransaction({
      kind: 'income',
      amount_minor: 9999,
      currency: 'RUB',
      date: '2026-03-05',
      category_id: expense.id,
    });
    await db.execute(
      "INSERT INTO tasks (id, title, status, done_at, created_at, updated_at) VALUES ('t1', 't', 'done', '2026-03-06T21:30:00.000Z', 'x', 'x')",
    );
    await db.execute(
      "INSERT INTO goals (id, level, title, area, created_at, updated_at) VALUES ('g', 'month', 'g', 'health', 'x', 'x')",
    );
    await db.execute(
      "INSERT INTO health_activity (id, date, type, duration_sec, created_at, updated_at) VALUES ('w', '2026-03-11', 'walk', 600, 'x', 'x')",
    );
    const calendar = new CalendarRepository(db);
    const cal = await calendar.ensureDefaultCalendar();
    await calendar.createEvent({
      calendar_id: cal.id,
      title: 'Бег к цели',
      start_utc: '2026-03-08T22:30:00.000Z',
      end_utc: '2026-03-08T23:00:00.000Z',
      tz: zone,
      goal_id: 'g',
    });
    await calendar.createEvent({
      calendar_id: cal.id,
      title: 'Без цели',
      start_utc: '2026-03-10T10:00:00.000Z',
      tz: zone,
    });
    const sources = vaultDayTagSources({
      db,
      habits: new HabitRepository(db),
      health: new HealthRepository(db),
      calendar,
      finance,
      mainCurrency: async () => 'RUB',
    });
    const maps = [];
    for (const source of sources) maps.push(Object.fromEntries(await source(range)));
    // Sources in order: habits, workouts, spending, tasks, goal events.
    expect(maps).toEqual([
      {},
      { '2026-03-11': ['workout'] },
      { '2026-03-04': ['spending_high'] },
      { '2026-03-07': ['task_done'] },
      { '2026-03-09': ['goal_event'] },
    ]);
  });
});
