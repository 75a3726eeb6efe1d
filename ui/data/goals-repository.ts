// Goals, their milestones and dated values, and the progress history.

import {
  checkMove,
  goalProgressMap,
  lastDayOfMonth,
  moveErrorText,
  NEW_GOAL_DEFAULTS,
  sortGoals,
  type Goal,
  type GoalFields,
  type GoalStatus,
  type MoveReason,
  type ReviewChange,
} from '@core/goals';
import type { DatabaseClient } from './database-client';
import { DataError } from './errors';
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
}

function goalFromRow(row: SqlRow): Goal {
  return {
    ...(row as unknown as Goal),
    achievable_confirmed: fromSqlBool(row.achievable_confirmed),
  };
}

export class GoalRepository extends TableRepository<Goal, Partial<GoalFields>> {
  private readonly milestoneRows: TableRepository<SqlRow>;
  private readonly valueRows: TableRepository<SqlRow>;

  constructor(db: DatabaseClient, deps: TableRepositoryDeps = {}) {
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

  /** The goals query: goals and their progress. */
  async load(): Promise<GoalsData> {
    const goals = await this.list();
    return { goals, progress: Object.fromEntries(goalProgressMap(goals)) };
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

  /** Appends a step after every earlier one, deleted steps included, so numbers never repeat. */
  async addMilestone(goalId: string, title: string): Promise<Milestone> {
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COALESCE(MAX(sort), 0) + 1 AS n FROM goal_milestones WHERE goal_id = ?',
      [goalId],
    );
    const created = await this.milestoneRows.create({
      goal_id: goalId,
      title: title.trim(),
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

  async addValue(
    goalId: string,
    date: string,
    value: number,
    note: string | null = null,
  ): Promise<GoalValue> {
    const row = await this.valueRows.create({ goal_id: goalId, date, value, note });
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
