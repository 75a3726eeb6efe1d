// The one gateway from repositories to the host's SQL commands.

import { invoke } from './bridge';
import type { SqlParam, SqlRow } from './sql';

export interface ExecuteResult {
  changes: number;
  last_id: number;
}

export interface Statement {
  sql: string;
  params?: readonly SqlParam[];
}

export type Invoke = <T>(cmd: string, args: Record<string, unknown>) => Promise<T>;

export class DatabaseClient {
  constructor(private readonly call: Invoke = invoke) {}

  /** Rows of a read-only statement, in SQLite's order. */
  query<Row = SqlRow>(sql: string, params: readonly SqlParam[] = []): Promise<Row[]> {
    return this.call<Row[]>('db_query', { sql, params });
  }

  /** One changing statement. */
  execute(sql: string, params: readonly SqlParam[] = []): Promise<ExecuteResult> {
    return this.call<ExecuteResult>('db_execute', { sql, params });
  }

  /** Several changing statements in one transaction: all apply or none. */
  async batch(statements: readonly Statement[]): Promise<void> {
    await this.call<ExecuteResult[]>('db_batch', {
      statements: statements.map((s) => ({ sql: s.sql, params: s.params ?? [] })),
    });
  }
}

export type OpenStatus =
  | { status: 'ok'; created: boolean }
  | { status: 'key_missing' }
  | { status: 'wrong_key' }
  | { status: 'migration_failed'; message: string };

/** The vault commands; the shell interprets the open status. */
export class DatabaseLifecycle {
  constructor(private readonly call: Invoke = invoke) {}

  open(googleSub: string): Promise<OpenStatus> {
    return this.call<OpenStatus>('db_open', { googleSub });
  }

  startOver(googleSub: string): Promise<OpenStatus> {
    return this.call<OpenStatus>('db_start_over', { googleSub });
  }

  async close(): Promise<void> {
    await this.call<null>('db_close', {});
  }

  async backup(reason: string): Promise<void> {
    await this.call<null>('db_backup', { reason });
  }
}
