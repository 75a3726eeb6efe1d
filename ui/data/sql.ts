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
