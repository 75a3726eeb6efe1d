// The generic repository most domain repositories are built on: one entity table with a text
// `id`, `created_at`/`updated_at` and, for soft-deleting tables, `deleted_at`.

import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { DataError, dataErrorText } from './errors';
import { newId as defaultNewId, systemClock, type Clock } from './runtime';
import { checkSqlName, placeholders, toSqlParam, type SqlParam, type SqlRow } from './sql';

export interface TableRepositoryOptions<Row> {
  table: string;
  /** Writable columns other than id, created_at, updated_at, deleted_at. */
  columns: readonly string[];
  /** The table has `deleted_at` and removal is soft. Default true. */
  softDelete?: boolean;
  /** "column ASC" or "column DESC". Default "created_at ASC". */
  orderBy?: string;
  fromRow?: (row: SqlRow) => Row;
  toParam?: (column: string, value: unknown) => SqlParam;
}

export interface ListOptions {
  /** Column → value; null or undefined means IS NULL. Keys: `id` or one of `columns`. */
  where?: Record<string, unknown>;
  includeDeleted?: boolean;
  limit?: number;
}

export interface TableRepositoryDeps {
  clock?: Clock;
  newId?: () => string;
}

/** Base fields every row read through a repository has. */
export interface EntityRow {
  id: string;
  created_at: string;
  updated_at: string;
  deleted_at?: string | null;
}

function parseOrder(orderBy: string): string {
  const [column = '', direction = 'ASC', ...rest] = orderBy.trim().split(/\s+/);
  checkSqlName(column);
  if (rest.length > 0) throw new DataError(dataErrorText.badOrder([direction, ...rest].join(' ')));
  if (direction !== 'ASC' && direction !== 'DESC') {
    throw new DataError(dataErrorText.badOrder(direction));
  }
  // Rows stamped in the same millisecond keep their creation order through the time-ordered id.
  return column === 'id' ? `id ${direction}` : `${column} ${direction}, id ${direction}`;
}

export class TableRepository<Row = EntityRow & SqlRow, Input = Partial<Row>> {
  readonly table: string;
  readonly columns: readonly string[];
  readonly softDeleting: boolean;
  private readonly order: string;
  private readonly fromRow: (row: SqlRow) => Row;
  private readonly toParam: (column: string, value: unknown) => SqlParam;
  private readonly clock: Clock;
  private readonly makeId: () => string;
  private readonly insertTexts = new Map<string, string>();

  constructor(
    protected readonly db: DatabaseClient,
    options: TableRepositoryOptions<Row>,
    deps: TableRepositoryDeps = {},
  ) {
    this.table = checkSqlName(options.table);
    this.columns = Object.freeze(options.columns.map(checkSqlName));
    this.softDeleting = options.softDelete ?? true;
    this.order = parseOrder(options.orderBy ?? 'created_at ASC');
    this.fromRow = options.fromRow ?? ((row) => row as Row);
    this.toParam = options.toParam ?? ((_column, value) => toSqlParam(value));
    this.clock = deps.clock ?? systemClock;
    this.makeId = deps.newId ?? defaultNewId;
  }

  protected now(): string {
    return nowIso(this.clock.now());
  }

  /** Mapped rows, visible ones only unless `includeDeleted`. */
  async list(options: ListOptions = {}): Promise<Row[]> {
    const conditions: string[] = [];
    const params: SqlParam[] = [];
    if (this.softDeleting && !options.includeDeleted) conditions.push('deleted_at IS NULL');
    for (const [key, value] of Object.entries(options.where ?? {})) {
      checkSqlName(key);
      if (key !== 'id' && !this.columns.includes(key)) {
        throw new DataError(dataErrorText.unknownColumn(key));
      }
      const param = value === undefined || value === null ? null : this.toParam(key, value);
      if (param === null) {
        conditions.push(`${key} IS NULL`);
      } else {
        conditions.push(`${key} = ?`);
        params.push(param);
      }
    }
    let sql = `SELECT * FROM ${this.table}`;
    if (conditions.length > 0) sql += ` WHERE ${conditions.join(' AND ')}`;
    sql += ` ORDER BY ${this.order}`;
    if (options.limit !== undefined && Number.isFinite(options.limit)) {
      sql += ' LIMIT ?';
      params.push(Math.trunc(options.limit));
    }
    const rows = await this.db.query<SqlRow>(sql, params);
    return rows.map(this.fromRow);
  }

  /** The mapped row, or null when absent (or soft-deleted, unless `includeDeleted`). */
  async get(id: string, includeDeleted = false): Promise<Row | null> {
    const visible = this.softDeleting && !includeDeleted ? ' AND deleted_at IS NULL' : '';
    const rows = await this.db.query<SqlRow>(`SELECT * FROM ${this.table} WHERE id = ?${visible}`, [
      id,
    ]);
    return rows[0] ? this.fromRow(rows[0]) : null;
  }

  /** The INSERT of a new row, for a batch; `id` is the row's id. */
  insertStatement(fields: Input, id?: string): { id: string; statement: Statement } {
    const rowId = id ?? this.makeId();
    const now = this.now();
    const { names, params } = this.assignments(fields);
    return {
      id: rowId,
      statement: { sql: this.insertSql(names), params: [rowId, ...params, now, now] },
    };
  }

  /** The INSERT text for these columns, made once per set (a drain inserts rows by the thousand). */
  private insertSql(names: readonly string[]): string {
    const key = names.join(',');
    let sql = this.insertTexts.get(key);
    if (sql === undefined) {
      const columns = ['id', ...names, 'created_at', 'updated_at'];
      sql = `INSERT INTO ${this.table} (${columns.join(', ')}) VALUES (${placeholders(columns.length)})`;
      this.insertTexts.set(key, sql);
    }
    return sql;
  }

  /** The UPDATE of the patched columns and `updated_at` of a visible row, for a batch. */
  protected updateStatement(id: string, patch: Partial<Input>): Statement {
    const { names, params } = this.assignments(patch);
    const sets = [...names.map((n) => `${n} = ?`), 'updated_at = ?'];
    const visible = this.softDeleting ? ' AND deleted_at IS NULL' : '';
    return {
      sql: `UPDATE ${this.table} SET ${sets.join(', ')} WHERE id = ?${visible}`,
      params: [...params, this.now(), id],
    };
  }

  /** Inserts a row (with `id` when given, e.g. a fixed id) and returns it as read back. */
  async create(fields: Input, id?: string): Promise<Row> {
    const { id: rowId, statement } = this.insertStatement(fields, id);
    await this.db.execute(statement.sql, statement.params);
    const row = await this.get(rowId);
    if (!row) throw new DataError(dataErrorText.notCreated);
    return row;
  }

  /** Sets the patched columns and `updated_at` on a visible row; fails if there is none. */
  async update(id: string, patch: Partial<Input>): Promise<Row> {
    const statement = this.updateStatement(id, patch);
    const result = await this.db.execute(statement.sql, statement.params);
    if (result.changes === 0) throw new DataError(dataErrorText.notFound);
    const row = await this.get(id);
    if (!row) throw new DataError(dataErrorText.notFound);
    return row;
  }

  /** Marks the row deleted (or deletes it on hard-deleting tables). Repeating is harmless. */
  async softDelete(id: string): Promise<void> {
    if (this.softDeleting) {
      const now = this.now();
      await this.db.execute(
        `UPDATE ${this.table} SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL`,
        [now, now, id],
      );
    } else {
      await this.db.execute(`DELETE FROM ${this.table} WHERE id = ?`, [id]);
    }
  }

  /** The `columns` present in the values (undefined counts as absent), in `columns` order. */
  private assignments(values: unknown): { names: string[]; params: SqlParam[] } {
    const record = (values ?? {}) as Record<string, unknown>;
    const names: string[] = [];
    const params: SqlParam[] = [];
    for (const column of this.columns) {
      if (Object.hasOwn(record, column) && record[column] !== undefined) {
        names.push(column);
        params.push(this.toParam(column, record[column]));
      }
    }
    return { names, params };
  }
}
