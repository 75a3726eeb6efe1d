import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { activeRuns } from '@core/today';
import { CalendarRepository } from './calendar-repository';
import { DatabaseClient } from './database-client';
import { FinanceRepository } from './finance-repository';
import { SettingsRepository } from './settings-repository';
import { StatsRepository } from './stats-repository';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';
import { WeeklyReviewRepository } from './weekly-repository';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)(
  'statistics and weekly figures through bridge-cli (needs the store)',
  () => {
    let vault: TestVault;
    let db: DatabaseClient;
    let stats: StatsRepository;
    let weekly: WeeklyReviewRepository;
    const at = '2026-06-10T09:00:00.000Z';

    beforeAll(async () => {
      vault = await openTestVault('stats-repository');
      db = new DatabaseClient();
      const parts = {
        calendar: new CalendarRepository(db),
        finance: new FinanceRepository(db),
        settings: new SettingsRepository(db),
      };
      stats = new StatsRepository(db, parts);
      weekly = new WeeklyReviewRepository(db, parts);
      const cal = await parts.calendar.ensureDefaultCalendar();
      await db.batch([
        {
          sql: "INSERT INTO goals (id, level, title, area, status, created_at, updated_at) VALUES ('g1', 'month', 'Бег', 'health', 'active', ?, ?), ('g2', 'month', 'Книга', 'personal', 'done', ?, '2026-06-05T10:00:00.000Z'), ('g3', 'year', 'Старое', 'personal', 'done', ?, '2026-02-01T10:00:00.000Z')",
          params: [at, at, at, at],
        },
        {
          // Planned for a goal but never ticked: the weekly review shows no time, the tab counts it.
          sql: "INSERT INTO calendar_events (id, calendar_id, title, start_utc, end_utc, goal_id, goal_weight, created_at, updated_at) VALUES ('e1', ?, 'Пробежка', '2026-06-09T06:00:00.000Z', '2026-06-09T07:00:00.000Z', 'g1', 2, ?, ?), ('e2', ?, 'Чтение', '2026-06-09T08:00:00.000Z', '2026-06-09T08:30:00.000Z', 'g2', 1, ?, ?)",
          params: [cal.id, at, at, cal.id, at, at],
        },
        {
          sql: "INSERT INTO tasks (id, title, status, done_at, created_at, updated_at) VALUES ('t1', 'Готово', 'done', '2026-06-08T10:00:00.000Z', ?, ?), ('t2', 'Раньше', 'done', '2026-05-31T10:00:00.000Z', ?, ?)",
          params: [at, at, at, at],
        },
        {
          sql: "INSERT INTO diary_entries (id, date, text, mood, created_at, updated_at) VALUES ('d1', '2026-06-07', NULL, 4, ?, ?), ('d2', '2026-06-09', 'x', NULL, ?, ?)",
          params: [at, at, at, at],
        },
        {
          sql: "INSERT INTO health_weight (id, date, kg, created_at, updated_at) VALUES ('w1', '2026-05-20', 81, ?, ?), ('w2', '2026-06-09', 80.2, ?, ?)",
          params: [at, at, at, at],
        },
      ]);
    });
    afterAll(async () => vault?.close());

    it('reads the month’s figures over the sections’ tables', async () => {
      const dates = await stats.activeDates();
      expect(activeRuns(dates, '2026-06-10')).toEqual({ current: 3, longest: 3, total: 5 });
      expect(await stats.goals('2026-06')).toEqual({ active: 1, doneMonth: 1, doneYear: 2 });
      expect(await stats.tasksDone('2026-06-01', '2026-06-30')).toBe(1);
      expect(await stats.weightChange('2026-06-01', '2026-06-30')).toEqual({
        last: 80.2,
        delta: -0.8,
      });
      expect(await stats.diary('2026-06-01', '2026-06-30')).toEqual({ n: 2, mood: 4 });
      const time = await stats.goalTime('2026-06-10', 'UTC');
      expect(time.week).toEqual({ minutes: 90, directPct: 67 });
    });

    it('the week’s review counts only ticked goal time', async () => {
      const figures = await weekly.figures('2026-06-08', 'UTC');
      expect(figures).toMatchObject({ goalMinutes: 0, goals: [], tasksDone: 1, mood: null });
      expect(figures.weight).toEqual({ kind: 'change', kg: -0.8 });
      await db.execute(
        "INSERT INTO event_done (event_id, occurrence_start, done_at) VALUES ('e1', '2026-06-09T06:00:00.000Z', ?)",
        [at],
      );
      expect(await weekly.figures('2026-06-08', 'UTC')).toMatchObject({
        goalMinutes: 60,
        goals: [{ id: 'g1', title: 'Бег', minutes: 60 }],
      });
    });
  },
);
