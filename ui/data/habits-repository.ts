// Habits, their daily ticks and the habits query.

import {
  habitGoalTicks,
  habitStats,
  HABIT_HISTORY_DAYS,
  type GoalTickRow,
  type Habit,
  type HabitFields,
  type HabitStats,
} from '@core/habits';
import { addDays } from '@core/tasks';
import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { systemClock, type Clock } from './runtime';
import { fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export const HABIT_COLUMNS = [
  'title',
  'min_version',
  'schedule_type',
  'schedule_json',
  'goal_id',
  'remind_at',
  'streaks_enabled',
  'archived',
  'sort',
] as const satisfies readonly (keyof HabitFields)[];

/** A new habit: the title is required, the rest takes the column defaults. */
export type HabitCreateInput = Pick<HabitFields, 'title'> & Partial<Omit<HabitFields, 'sort'>>;

/** A habit as the habits page shows it: with its ticked dates and statistics. */
export interface HabitEntry {
  habit: Habit;
  ticks: Set<string>;
  stats: HabitStats;
}

function habitFromRow(row: SqlRow): Habit {
  return {
    ...(row as unknown as Habit),
    streaks_enabled: fromSqlBool(row.streaks_enabled),
    archived: fromSqlBool(row.archived),
  };
}

export class HabitRepository {
  private readonly rows: TableRepository<Habit, Partial<HabitFields>>;
  private readonly clock: Clock;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.rows = new TableRepository(
      db,
      { table: 'habits', columns: HABIT_COLUMNS, orderBy: 'sort ASC', fromRow: habitFromRow },
      deps,
    );
    this.clock = deps.clock ?? systemClock;
  }

  /** Non-deleted habits by `sort`; archived ones only when asked for. */
  list(includeArchived = false): Promise<Habit[]> {
    return this.rows.list(includeArchived ? {} : { where: { archived: false } });
  }

  get(id: string): Promise<Habit | null> {
    return this.rows.get(id);
  }

  /** Inserts after every other non-deleted habit. */
  async create(input: HabitCreateInput): Promise<Habit> {
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COALESCE(MAX(sort), 0) + 1 AS n FROM habits WHERE deleted_at IS NULL',
    );
    return this.rows.create({ ...input, sort: row?.n ?? 1 });
  }

  /** Updates the named columns (archiving is `archived: true`). */
  update(id: string, patch: Partial<HabitFields>): Promise<Habit> {
    return this.rows.update(id, patch);
  }

  /** Soft-deletes the habit; its ticks stay but are never read through it again. */
  remove(id: string): Promise<void> {
    return this.rows.softDelete(id);
  }

  /** Ticks or unticks the habit on a date; the row keeps the latest state. */
  async setCheck(habitId: string, date: string, done: boolean): Promise<void> {
    const s = this.checkStatement(habitId, date, done);
    await this.db.execute(s.sql, s.params);
  }

  /** `setCheck` as a statement, for a batch. */
  checkStatement(habitId: string, date: string, done: boolean): Statement {
    return {
      sql:
        'INSERT INTO habit_checks (habit_id, date, done, updated_at) VALUES (?, ?, ?, ?) ' +
        'ON CONFLICT (habit_id, date) DO UPDATE SET done = excluded.done, updated_at = excluded.updated_at',
      params: [habitId, date, done ? 1 : 0, nowIso(this.clock.now())],
    };
  }

  /** Which of the ids are habits not deleted. */
  async existingIds(ids: readonly string[]): Promise<Set<string>> {
    const rows = await this.db.query<{ id: string }>(
      'SELECT id FROM habits WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?))',
      [JSON.stringify(ids)],
    );
    return new Set(rows.map((r) => r.id));
  }

  /** Ticked dates from `date` on, by habit id. */
  async doneSince(date: string): Promise<Map<string, Set<string>>> {
    const rows = await this.db.query<{ habit_id: string; date: string }>(
      'SELECT habit_id, date FROM habit_checks WHERE done = 1 AND date >= ?',
      [date],
    );
    const byHabit = new Map<string, Set<string>>();
    for (const r of rows) {
      const set = byHabit.get(r.habit_id) ?? new Set<string>();
      set.add(r.date);
      byHabit.set(r.habit_id, set);
    }
    return byHabit;
  }

  /** The habits query: habits with their ticks and statistics on the local date `today`. */
  async load(today: string, includeArchived = false): Promise<HabitEntry[]> {
    const [habits, done] = await Promise.all([
      this.list(includeArchived),
      this.doneSince(addDays(today, -HABIT_HISTORY_DAYS)),
    ]);
    return habits.map((habit) => {
      const ticks = done.get(habit.id) ?? new Set<string>();
      return { habit, ticks, stats: habitStats(habit, ticks, today) };
    });
  }

  /** Ticks of non-deleted habits linked to goals (archived ones included), with the goal's creation. */
  goalTickRows(): Promise<GoalTickRow[]> {
    return this.db.query<GoalTickRow>(
      'SELECT h.goal_id AS goal_id, c.date AS date, g.created_at AS goal_created_at ' +
        'FROM habit_checks c JOIN habits h ON h.id = c.habit_id JOIN goals g ON g.id = h.goal_id ' +
        'WHERE c.done = 1 AND h.deleted_at IS NULL AND h.goal_id IS NOT NULL',
    );
  }

  /** Tick counts of `habit` goals by goal id, each from the goal's local creation day. */
  async goalTickCounts(timeZone: string): Promise<Map<string, number>> {
    return habitGoalTicks(await this.goalTickRows(), timeZone);
  }

  /** Titles of the non-archived habits linked to a goal, in habit order. */
  async linkedTitles(goalId: string): Promise<string[]> {
    const rows = await this.db.query<{ title: string }>(
      'SELECT title FROM habits WHERE goal_id = ? AND archived = 0 AND deleted_at IS NULL ORDER BY sort, id',
      [goalId],
    );
    return rows.map((r) => r.title);
  }
}
