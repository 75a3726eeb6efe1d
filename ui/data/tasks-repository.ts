// Tasks: the recent list, quick add, completion, drops onto groups and tasks from the bot.

import type { GoalArea } from '@core/goals';
import {
  dropTask,
  quickAddTask,
  type QuickAddExplicit,
  type QuickAddWords,
  type Task,
  type TaskFields,
  type TaskGroup,
  type TaskPriority,
} from '@core/tasks';
import { nowIso, type Instant } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { systemClock, type Clock } from './runtime';
import type { SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export const TASK_COLUMNS = [
  'title',
  'note',
  'due_date',
  'due_time',
  'priority',
  'status',
  'done_at',
  'goal_id',
  'area',
  'sort',
  'origin_ref',
] as const satisfies readonly (keyof TaskFields)[];

/** Done tasks stay listed this long after completion. */
export const DONE_TASKS_LISTED_MS = 14 * 86_400_000;

export interface TaskInput {
  title: string;
  note?: string | null;
  due_date?: string | null;
  due_time?: string | null;
  priority?: TaskPriority;
  goal_id?: string | null;
  area?: GoalArea | null;
}

/** What the bot is told about a task entry. */
export type BotTaskResult =
  | { status: 'created'; task: Task; title: string; due_date: string | null }
  | { status: 'duplicate' }
  /** No text to make a task of: nothing created. */
  | { status: 'rejected' };

function newTaskFields(input: TaskInput, originRef: string | null): Partial<TaskFields> {
  const dueDate = input.due_date || null;
  return {
    title: input.title.trim(),
    note: input.note?.trim() || null,
    due_date: dueDate,
    due_time: dueDate ? input.due_time || null : null,
    priority: input.priority ?? 0,
    status: 'open',
    done_at: null,
    goal_id: input.goal_id || null,
    area: input.area || null,
    sort: 0,
    origin_ref: originRef,
  };
}

export class TaskRepository {
  private readonly rows: TableRepository<Task, Partial<TaskFields>>;
  private readonly clock: Clock;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.rows = new TableRepository(
      db,
      { table: 'tasks', columns: TASK_COLUMNS, fromRow: (r: SqlRow) => r as unknown as Task },
      deps,
    );
    this.clock = deps.clock ?? systemClock;
  }

  private now(): string {
    return nowIso(this.clock.now());
  }

  /** Open tasks and those completed in the 14 days before `now`, by creation. */
  list(now: Instant = this.clock.now()): Promise<Task[]> {
    const since = nowIso(new Date(new Date(nowIso(now)).getTime() - DONE_TASKS_LISTED_MS));
    return this.db.query<Task>(
      "SELECT * FROM tasks WHERE deleted_at IS NULL AND (status = 'open' OR done_at >= ?) ORDER BY created_at, id",
      [since],
    );
  }

  get(id: string): Promise<Task | null> {
    return this.rows.get(id);
  }

  /** A new open task; a time is kept only together with a date. */
  create(input: TaskInput, originRef: string | null = null): Promise<Task> {
    return this.rows.create(newTaskFields(input, originRef));
  }

  /** The INSERT of a new open task, for a batch (the bot inbox's drain). */
  createStatement(input: TaskInput, originRef: string | null = null): Statement {
    return this.rows.insertStatement(newTaskFields(input, originRef)).statement;
  }

  /** Parses the line typed on `today` and creates the task; explicit fields win. */
  quickAdd(
    text: string,
    today: string,
    explicit: QuickAddExplicit = {},
    extraWords?: QuickAddWords | null,
  ): Promise<Task> {
    return this.create(quickAddTask(text, today, explicit, extraWords));
  }

  /** Updates the named columns; clearing the date clears the time too. */
  update(id: string, patch: Partial<TaskFields>): Promise<Task> {
    const next = { ...patch };
    if (patch.due_date === null || patch.due_date === '') {
      next.due_date = null;
      next.due_time = null;
    }
    return this.rows.update(id, next);
  }

  setDone(id: string, done: boolean): Promise<Task> {
    return this.rows.update(
      id,
      done ? { status: 'done', done_at: this.now() } : { status: 'open', done_at: null },
    );
  }

  remove(id: string): Promise<void> {
    return this.rows.softDelete(id);
  }

  /**
   * Drops the task onto a group on the local date `today`. False when the group takes no drops;
   * nothing is written when the drop changes nothing.
   */
  async drop(task: Task, group: TaskGroup, today: string): Promise<boolean> {
    const drop = dropTask(task, group, today);
    if (!drop.accepted) return false;
    const change = drop.change;
    if (!change) return true;
    if (change.status === 'done') {
      await this.setDone(task.id, true);
      return true;
    }
    const patch: Partial<TaskFields> = {};
    if (change.status === 'open') Object.assign(patch, { status: 'open', done_at: null });
    if (change.due_date !== undefined) patch.due_date = change.due_date;
    await this.update(task.id, patch);
    return true;
  }

  /**
   * A task typed to the bot on `date`, keyed by the inbox item id: created once, a second
   * arrival is a duplicate. Russian words are always read, `extraWords` in addition.
   */
  async addFromBot(
    ref: string,
    text: string,
    date: string,
    extraWords?: QuickAddWords | null,
  ): Promise<BotTaskResult> {
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM tasks WHERE origin_ref = ?',
      [ref],
    );
    if ((row?.n ?? 0) > 0) return { status: 'duplicate' };
    if (!text.trim()) return { status: 'rejected' };
    const fields = quickAddTask(text, date, {}, extraWords);
    const task = await this.create({ ...fields, goal_id: null, area: null }, ref);
    return { status: 'created', task, title: task.title, due_date: task.due_date };
  }
}
