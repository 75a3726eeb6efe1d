// Small helpers shared by every repository for building SQL text and mapping values.

import { DataError, dataErrorText } from './errors';

/** A value the host binds as a parameter (no BLOBs). */
export type SqlParam = null | number | string;
/** A value the host returns in a row: INTEGER/REAL as number, TEXT/BLOB as string. */
export type SqlValue = null | number | string;
export type SqlRow = Record<string, SqlValue>;

const SQL_NAME = /^[a-z_][a-z0-9_]*$/;

/** Returns the name iff it is safe to splice into SQL text; throws otherwise. */
export function checkSqlName(name: string): string {
  if (typeof name !== 'string' || !SQL_NAME.test(name)) {
    throw new DataError(dataErrorText.badSqlName(String(name)));
  }
  return name;
}

/** n question marks joined by ", " (n = 0 gives ""). */
export function placeholders(n: number): string {
  return Array.from({ length: Math.max(0, Math.trunc(n)) }, () => '?').join(', ');
}

/** Bound parameters one statement may carry. */
export const MAX_SQL_PARAMS = 999;

const SINGLE_ROW_INSERT = /^INSERT INTO [A-Za-z_][A-Za-z0-9_]* \([^)]*\) VALUES \((?:\?, )*\?\)$/;

/**
 * Runs of plain one-row INSERTs of the same text folded into multi-row INSERTs within the
 * parameter limit; any other statement is kept as it is, and the order stays. A batch of many
 * rows then prepares a few statements instead of one per row.
 */
export function mergeInserts<S extends { sql: string; params?: readonly SqlParam[] }>(
  statements: readonly S[],
): { sql: string; params: SqlParam[] }[] {
  const out: { sql: string; params: SqlParam[] }[] = [];
  let run: { head: string; values: string; width: number; rows: number } | null = null;
  for (const s of statements) {
    const params = [...(s.params ?? [])];
    const plain = SINGLE_ROW_INSERT.test(s.sql) && params.length > 0;
    const last = out.at(-1);
    if (
      plain &&
      run &&
      last &&
      s.sql === `${run.head}${run.values}` &&
      (run.rows + 1) * run.width <= MAX_SQL_PARAMS
    ) {
      last.sql += `, ${run.values}`;
      last.params.push(...params);
      run.rows += 1;
      continue;
    }
    out.push({ sql: s.sql, params });
    if (plain) {
      const at = s.sql.lastIndexOf(' VALUES ') + ' VALUES '.length;
      run = { head: s.sql.slice(0, at), values: s.sql.slice(at), width: params.length, rows: 1 };
    } else run = null;
  }
  return out;
}

/**
 * Default mapping of a written value: absent → NULL; null, text and numbers unchanged;
 * booleans → 1/0; lists and records → JSON text.
 */
export function toSqlParam(value: unknown): SqlParam {
  if (value === undefined || value === null) return null;
  switch (typeof value) {
    case 'string':
    case 'number':
      return value;
    case 'boolean':
      return value ? 1 : 0;
    default:
      return JSON.stringify(value) ?? null;
  }
}

/** Row mapper helper: exactly 1 is true, anything else false. */
export function fromSqlBool(value: SqlValue | undefined): boolean {
  return value === 1;
}

/** Row mapper helper: a JSON list column; bad or non-list JSON reads as an empty list. */
export function fromSqlList<T = unknown>(value: SqlValue | undefined): T[] {
  if (typeof value !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? (parsed as T[]) : [];
  } catch {
    return [];
  }
}

/** Row mapper helper: a JSON column with a fallback for NULL or bad JSON. */
export function fromSqlJson<T>(value: SqlValue | undefined, fallback: T): T {
  if (typeof value !== 'string') return fallback;
  try {
    return JSON.parse(value) as T;
  } catch {
    return fallback;
  }
}
