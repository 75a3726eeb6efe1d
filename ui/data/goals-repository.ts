// Goals, their milestones and dated values, and the progress history.

import {
  checkGoalValue,
  checkMove,
  currentValueChanges,
  goalPeriod,
  goalProgressMap,
  lastDayOfMonth,
  milestoneTitle,
  moveErrorText,
  NEW_GOAL_DEFAULTS,
  NO_SIDES,
  parseLinkedMetric,
  progressLogUpserts,
  refreshedGoals,
  sortGoals,
  typeProgressMap,
  valueSpan,
  type Goal,
  type GoalFields,
  type GoalStatus,
  type GoalValueCode,
  type MoveReason,
  type ProgressSides,
  type ReviewChange,
} from '@core/goals';
import { todayLocal } from '@core/time';
import type { DatabaseClient } from './database-client';
import { DataError, dataErrorText } from './errors';
import type { LinkedMetricSource, LinkedValueRequest } from './goal-metrics';
import { HabitRepository } from './habits-repository';
import { effectiveZone, systemClock, type Clock } from './runtime';
import { fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type ListOptions, type TableRepositoryDeps } from './table-repository';

export const GOAL_COLUMNS = [
  'parent_id',
  'level',
  'title',
  'description',
  'area',
  'metric_unit',
  'start_value',
  'target_value',
  'current_value',
  'due_date',
  'status',
  'status_reason',
  'progress_mode',
  'progress_manual',
  'linked_metric',
  'achievable_confirmed',
  'sort',
  'goal_type',
] as const satisfies readonly (keyof GoalFields)[];

/** A new goal: level, title and area are required, the rest takes the defaults. */
export type GoalCreateInput = Pick<GoalFields, 'level' | 'title' | 'area'> & Partial<GoalFields>;

/** A move refused by the check; `reason` tells which rule. */
export class GoalMoveError extends DataError {
  constructor(readonly reason: MoveReason) {
    super(moveErrorText(reason));
    this.name = 'GoalMoveError';
  }
}

export interface Milestone {
  id: string;
  title: string;
  done: boolean;
  sort: number;
}

export interface GoalValue {
  id: string;
  date: string;
  value: number;
  note: string | null;
}

export interface ProgressLogRow {
  date: string;
  progress: number;
}

/** What every goal screen reads: the goals in store order and the progress by goal id. */
export interface GoalsData {
  goals: Goal[];
  progress: Record<string, number>;
  /** The local date and zone the progress was computed for. */
  today: string;
  zone: string;
}

/** A refused value or milestone; the code tells the panel which message. */
export const goalEntryErrorText: Record<GoalValueCode | 'title_required', string> = {
  bad_number: 'Введите число',
  bad_date: 'Неверная дата',
  out_of_span: 'Дата вне срока цели',
  title_required: 'Заполните поле',
};

export class GoalEntryError extends DataError {
  constructor(readonly code: keyof typeof goalEntryErrorText) {
    super(goalEntryErrorText[code]);
    this.name = 'GoalEntryError';
  }
}

export interface GoalRepositoryDeps extends TableRepositoryDeps {
  /** Where linked goals read their values; without it they keep their stored value. */
  metrics?: LinkedMetricSource;
}

const LOG_UPSERT =
  'INSERT INTO goal_progress_log(goal_id, date, progress) VALUES (?, ?, ?) ON CONFLICT(goal_id, date) DO UPDATE SET progress = excluded.progress';

function goalFromRow(row: SqlRow): Goal {
  return {
    ...(row as unknown as Goal),
    achievable_confirmed: fromSqlBool(row.achievable_confirmed),
  };
}

export class GoalRepository extends TableRepository<Goal, Partial<GoalFields>> {
  private readonly milestoneRows: TableRepository<SqlRow>;
  private readonly valueRows: TableRepository<SqlRow>;
  private readonly habits: HabitRepository;
  private readonly dayClock: Clock;
  private readonly metrics: LinkedMetricSource | undefined;
  /** The history write the last goals query started; tests and benchmarks wait for it. */
  lastLog: Promise<number> = Promise.resolve(0);

  constructor(db: DatabaseClient, deps: GoalRepositoryDeps = {}) {
    super(
      db,
      { table: 'goals', columns: GOAL_COLUMNS, orderBy: 'sort ASC', fromRow: goalFromRow },
      deps,
    );
    this.milestoneRows = new TableRepository(
      db,
      { table: 'goal_milestones', columns: ['goal_id', 'title', 'done', 'sort'] },
      deps,
    );
    this.valueRows = new TableRepository(
      db,
      { table: 'goal_values', columns: ['goal_id', 'date', 'value', 'note'] },
      deps,
    );
    this.habits = new HabitRepository(db, deps);
    this.dayClock = deps.clock ?? systemClock;
    this.metrics = deps.metrics;
  }

  /** The effective zone (`user.tz`, else the system's) and today's date in it. */
  async localDay(): Promise<{ today: string; zone: string }> {
    const rows = await this.db.query<{ value: string }>(
      "SELECT value FROM settings WHERE key = 'user.tz'",
    );
    let stored: unknown;
    try {
      stored = rows[0] ? JSON.parse(rows[0].value) : null;
    } catch {
      stored = null;
    }
    const zone = effectiveZone(typeof stored === 'string' ? stored : null);
    return { today: todayLocal(this.dayClock.now(), zone), zone };
  }

  /** Goals by `sort`, then `created_at`. */
  override async list(options: ListOptions = {}): Promise<Goal[]> {
    return sortGoals(await super.list(options));
  }

  /** Inserts with the defaults of a new goal and returns the stored goal. */
  override create(input: GoalCreateInput, id?: string): Promise<Goal> {
    return super.create({ ...NEW_GOAL_DEFAULTS, ...input }, id);
  }

  /** Sets the status; the reason is stored only when given, otherwise cleared. */
  setStatus(id: string, status: GoalStatus, reason?: string | null): Promise<Goal> {
    return this.update(id, { status, status_reason: reason ?? null });
  }

  /** Hangs the goal under `parentId` (null: no parent) when the move check allows it. */
  async move(id: string, parentId: string | null): Promise<Goal> {
    const check = checkMove(await this.list(), id, parentId);
    if (!check.ok) throw new GoalMoveError(check.reason);
    return this.update(id, { parent_id: parentId || null });
  }

  /**
   * Detaches the goal's children, then soft-deletes it, in one transaction. Milestones, values,
   * history and the tasks, habits and events pointing at it stay as they are.
   */
  async deleteGoal(id: string): Promise<void> {
    const now = this.now();
    await this.db.batch([
      {
        sql: 'UPDATE goals SET parent_id = NULL, updated_at = ? WHERE parent_id = ? AND deleted_at IS NULL',
        params: [now, id],
      },
      {
        sql: 'UPDATE goals SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL',
        params: [now, now, id],
      },
    ]);
  }

  /** Step one of the monthly review: every status and due-date change in one transaction. */
  async applyReviewChanges(changes: readonly ReviewChange[]): Promise<void> {
    if (changes.length === 0) return;
    await this.db.batch(
      changes.map((c) =>
        c.kind === 'due'
          ? this.updateStatement(c.id, { due_date: c.due_date })
          : this.updateStatement(c.id, {
              status: c.status,
              status_reason: c.status === 'dropped' ? c.reason : null,
            }),
      ),
    );
  }

  /**
   * "Готово" of the monthly review: the new month goals (due on the last day of the month) and
   * the reviewed month in one transaction, so a retry after a failure never creates them twice.
   */
  async finishReview(month: string, titles: readonly string[]): Promise<void> {
    const due = lastDayOfMonth(month);
    await this.db.batch([
      ...titles.map(
        (title) =>
          this.insertStatement({
            ...NEW_GOAL_DEFAULTS,
            level: 'month',
            area: 'personal',
            title,
            due_date: due,
          }).statement,
      ),
      {
        sql: 'INSERT INTO settings(key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
        params: ['goals.last_review_month', JSON.stringify(month)],
      },
    ]);
  }

  /** A goal is never deleted without detaching its children. */
  override softDelete(id: string): Promise<void> {
    return this.deleteGoal(id);
  }

  /**
   * The goals query: list the goals, refresh the linked ones (listing again when a value
   * changed), compute every progress, and start today's history write without waiting for it.
   */
  async load(): Promise<GoalsData> {
    const { today, zone } = await this.localDay();
    let goals = await this.list();
    if (await this.refreshLinked(goals, today, zone)) goals = await this.list();
    const progress = await this.progressMap(goals, zone);
    // A failed history write must not fail the page; the next query tries again.
    this.lastLog = this.logAllProgress(today, progress).catch(() => 0);
    return { goals, progress: Object.fromEntries(progress), today, zone };
  }

  /**
   * Recomputes `current_value` of the active linked goals and writes the ones that moved, in
   * one transaction. True when anything changed.
   */
  async refreshLinked(goals: readonly Goal[], today: string, zone: string): Promise<boolean> {
    if (!this.metrics) return false;
    const targets = refreshedGoals(goals);
    if (targets.length === 0) return false;
    const values = new Map<string, number | null>();
    const requests: LinkedValueRequest[] = [];
    for (const g of targets) {
      const metric = parseLinkedMetric(g.linked_metric);
      // An invalid source yields no value.
      if (!metric) values.set(g.id, null);
      else requests.push({ goalId: g.id, metric, period: goalPeriod(g, today, zone) });
    }
    if (requests.length > 0) {
      for (const [id, v] of await this.metrics.values(requests)) values.set(id, v);
    }
    const changes = currentValueChanges(targets, values);
    if (changes.length === 0) return false;
    await this.db.batch(
      changes.map((c) => this.updateStatement(c.id, { current_value: c.current_value })),
    );
    return true;
  }

  /**
   * Progress of every goal by id. The values, milestones and habit ticks are each read once,
   * and only when a goal of a special type exists.
   */
  async progressMap(goals?: readonly Goal[], zone?: string): Promise<Map<string, number>> {
    const list = goals ?? (await this.list());
    const tz = zone ?? (await this.localDay()).zone;
    const sides = list.some((g) => g.goal_type !== 'classic') ? await this.sides() : NO_SIDES;
    return goalProgressMap(list, typeProgressMap(list, sides, tz));
  }

  private async sides(): Promise<ProgressSides> {
    const [values, milestones, ticks] = await Promise.all([
      this.db.query<{ goal_id: string; value: number }>(
        'SELECT goal_id, value FROM goal_values WHERE deleted_at IS NULL',
      ),
      this.db.query<{ goal_id: string; done: number }>(
        'SELECT goal_id, done FROM goal_milestones WHERE deleted_at IS NULL',
      ),
      this.habits.goalTickRows(),
    ]);
    return { values, milestones, ticks };
  }

  /**
   * Today's history rows: the goals whose progress, to one decimal, differs from their latest
   * row, in one batch; nothing when no value moved. Returns the number of rows written.
   */
  async logAllProgress(date: string, progress?: ReadonlyMap<string, number>): Promise<number> {
    const current = progress ?? (await this.progressMap());
    const latest = await this.db.query<{ goal_id: string; progress: number }>(
      `SELECT l.goal_id AS goal_id, l.progress AS progress FROM goal_progress_log l
         JOIN (SELECT goal_id, MAX(date) AS date FROM goal_progress_log GROUP BY goal_id) m
           ON m.goal_id = l.goal_id AND m.date = l.date`,
    );
    const rows = progressLogUpserts(
      current,
      new Map(latest.map((r) => [r.goal_id, Number(r.progress)])),
    );
    if (rows.length > 0) {
      await this.db.batch(
        rows.map((r) => ({ sql: LOG_UPSERT, params: [r.goal_id, date, r.progress] })),
      );
    }
    return rows.length;
  }

  async milestones(goalId: string): Promise<Milestone[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT id, title, done, sort FROM goal_milestones WHERE goal_id = ? AND deleted_at IS NULL ORDER BY sort, created_at',
      [goalId],
    );
    return rows.map((r) => ({
      id: String(r.id),
      title: String(r.title),
      done: fromSqlBool(r.done),
      sort: Number(r.sort),
    }));
  }

  /**
   * Appends a step after every earlier one, deleted steps included, so numbers never repeat. A
   * blank title is refused before anything is written.
   */
  async addMilestone(goalId: string, title: string): Promise<Milestone> {
    const trimmed = milestoneTitle(title);
    if (trimmed === null) throw new GoalEntryError('title_required');
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COALESCE(MAX(sort), 0) + 1 AS n FROM goal_milestones WHERE goal_id = ?',
      [goalId],
    );
    const created = await this.milestoneRows.create({
      goal_id: goalId,
      title: trimmed,
      done: 0,
      sort: row?.n ?? 1,
    });
    return {
      id: String(created.id),
      title: String(created.title),
      done: false,
      sort: Number(created.sort),
    };
  }

  async setMilestone(id: string, done: boolean): Promise<void> {
    await this.milestoneRows.update(id, { done: done ? 1 : 0 });
  }

  async removeMilestone(id: string): Promise<void> {
    await this.milestoneRows.softDelete(id);
  }

  values(goalId: string): Promise<GoalValue[]> {
    return this.db.query<GoalValue>(
      'SELECT id, date, value, note FROM goal_values WHERE goal_id = ? AND deleted_at IS NULL ORDER BY date DESC, created_at DESC',
      [goalId],
    );
  }

  /**
   * One dated value of a `target` or `average` goal. A value that is not a number, or a date
   * outside the goal's period, is refused before anything is written.
   */
  async addValue(
    goalId: string,
    date: string,
    value: number | string,
    note: string | null = null,
  ): Promise<GoalValue> {
    const goal = await this.get(goalId);
    if (!goal) throw new DataError(dataErrorText.notFound);
    const { today, zone } = await this.localDay();
    const checked = checkGoalValue({ date, value, note }, valueSpan(goal, today, zone));
    if (!checked.ok) throw new GoalEntryError(checked.code);
    const row = await this.valueRows.create({
      goal_id: goalId,
      date: checked.date,
      value: checked.value,
      note: checked.note,
    });
    return {
      id: String(row.id),
      date: String(row.date),
      value: Number(row.value),
      note: (row.note as string | null) ?? null,
    };
  }

  async removeValue(id: string): Promise<void> {
    await this.valueRows.softDelete(id);
  }

  progressHistory(goalId: string): Promise<ProgressLogRow[]> {
    return this.db.query<ProgressLogRow>(
      'SELECT date, progress FROM goal_progress_log WHERE goal_id = ? ORDER BY date',
      [goalId],
    );
  }
}
