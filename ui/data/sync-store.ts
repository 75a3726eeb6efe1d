// Device sync's side of the local database: the stamping triggers, the version entries in
// `sync_rows`, the state in `sync_state`, and the statements that write incoming rows.

import type { DatabaseClient, Statement } from './database-client';
import { checkSqlName, toSqlParam, type SqlParam, type SqlRow } from './sql';

/** One synchronised table as read from the schema. */
export interface SyncTable {
  name: string;
  /** Key columns in key order. */
  keys: string[];
  /** Every column, in declaration order. */
  columns: string[];
}

/** The element of an encrypted batch. */
export interface ChangeRecord {
  t: string;
  k: SqlParam[];
  r: Record<string, SqlParam> | null;
  ts: string;
}

/** A version entry: a row's table, key text and stamp. */
export interface VersionEntry {
  tbl: string;
  pk: string;
  ts: string;
}

const LOOKUP_CHUNK = 500;
/** Bound parameters in one multi-row statement; SQLite's oldest default limit. */
const MAX_PARAMS = 999;
const EPOCH = '1970-01-01T00:00:00.000Z';

const NOT_SYNCED = new Set(['sync_rows', 'sync_state', 'fx_rates', 'sqlite_sequence']);

/** Columns that stay on the device. */
export const LOCAL_ONLY: Readonly<Record<string, readonly string[]>> = {
  calendar_events: ['gsync_dirty', 'gsync_error'],
  calendars: ['sync_token', 'synced_at'],
  health_files: ['data'],
};

/** Which rows are stamped: a condition on NEW (inserts, updates) or OLD (deletes). */
function stampCondition(table: string, row: 'NEW' | 'OLD', op: 'insert' | 'update' | 'delete') {
  if (table === 'settings') {
    return `${row}.key NOT LIKE 'gcal.%' AND ${row}.key NOT LIKE 'sync.%'`;
  }
  if (table === 'health_products' && op !== 'delete') {
    return `(${row}.source = 'user' OR ${row}.uses > 0 OR ${row}.archived = 1)`;
  }
  return null;
}

/** The same conditions for a plain SELECT over the table. */
function rowCondition(table: string): string | null {
  if (table === 'settings') return `key NOT LIKE 'gcal.%' AND key NOT LIKE 'sync.%'`;
  if (table === 'health_products') return `(source = 'user' OR uses > 0 OR archived = 1)`;
  return null;
}

/** Tables whose rows tell that the device holds the user's own data. */
const USER_DATA_TABLES = [
  'goals',
  'tasks',
  'fin_transactions',
  'health_food',
  'health_activity',
  'health_weight',
  'diary_entries',
  'calendar_events',
  'businesses',
];

const q = (name: string) => `"${checkSqlName(name)}"`;

export const APPLYING_ON: Statement = {
  sql: "INSERT INTO sync_state (k, v) VALUES ('applying', '1') ON CONFLICT (k) DO UPDATE SET v = '1'",
};
export const APPLYING_OFF: Statement = { sql: "DELETE FROM sync_state WHERE k = 'applying'" };
const DEFER_FK: Statement = { sql: 'PRAGMA defer_foreign_keys = ON' };

/** The key as the triggers write it (SQLite's json_array text). */
export const pkText = (k: readonly SqlParam[]) => JSON.stringify(k);

/** Consecutive upserts into one table with the same columns, written as one statement. */
interface UpsertRun {
  table: SyncTable;
  cols: string[];
  sig: string;
  rows: number;
  params: SqlParam[];
}

/** Records the stamps of applied records as clean version entries, in one statement. */
function versionEntries(records: readonly ChangeRecord[]): Statement {
  return {
    sql:
      'INSERT INTO sync_rows (tbl, pk, ts, dirty) ' +
      "SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), json_extract(value, '$[2]'), 0 " +
      'FROM json_each(?) WHERE 1 ' +
      'ON CONFLICT (tbl, pk) DO UPDATE SET ts = excluded.ts, dirty = 0',
    params: [JSON.stringify(records.map((r) => [r.t, pkText(r.k), r.ts]))],
  };
}

export class SyncStore {
  private tables: SyncTable[] | null = null;

  constructor(private readonly db: DatabaseClient) {}

  /** The synchronised tables in creation order (cached until `ensureTriggers`). */
  async schema(): Promise<SyncTable[]> {
    if (this.tables) return this.tables;
    const rows = await this.db.query<{ tbl: string; col: string; pk: number }>(
      `SELECT m.name AS tbl, p.name AS col, p.pk AS pk
         FROM sqlite_master m JOIN pragma_table_info(m.name) p
        WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'
        ORDER BY m.rowid, p.cid`,
    );
    const byName = new Map<string, { columns: string[]; keys: [number, string][] }>();
    for (const row of rows) {
      if (NOT_SYNCED.has(row.tbl) || !/^[a-z_][a-z0-9_]*$/.test(row.tbl)) continue;
      let t = byName.get(row.tbl);
      if (!t) byName.set(row.tbl, (t = { columns: [], keys: [] }));
      t.columns.push(row.col);
      if (row.pk > 0) t.keys.push([row.pk, row.col]);
    }
    const tables: SyncTable[] = [];
    for (const [name, t] of byName) {
      if (t.keys.length === 0) continue;
      if (!t.columns.every((c) => /^[a-z_][a-z0-9_]*$/.test(c))) continue;
      tables.push({
        name,
        columns: t.columns,
        keys: t.keys.sort((a, b) => a[0] - b[0]).map(([, c]) => c),
      });
    }
    this.tables = tables;
    return tables;
  }

  async tableMap(): Promise<Map<string, SyncTable>> {
    return new Map((await this.schema()).map((t) => [t.name, t]));
  }

  /** Installs the stamping triggers of every synchronised table, in one batch. */
  async ensureTriggers(): Promise<void> {
    this.tables = null;
    const statements: Statement[] = [];
    for (const t of await this.schema()) {
      for (const op of ['insert', 'update', 'delete'] as const) {
        const row = op === 'delete' ? 'OLD' : 'NEW';
        const extra = stampCondition(t.name, row, op);
        const keys = t.keys.map((k) => `${row}.${q(k)}`).join(', ');
        statements.push({
          sql:
            `CREATE TRIGGER IF NOT EXISTS ${q(`sync_s1_${t.name}_${op}`)} ` +
            `AFTER ${op.toUpperCase()} ON ${q(t.name)} ` +
            `WHEN NOT EXISTS (SELECT 1 FROM sync_state WHERE k = 'applying')` +
            `${extra ? ` AND ${extra}` : ''} BEGIN ` +
            `INSERT INTO sync_rows (tbl, pk, ts, dirty) VALUES ('${t.name}', json_array(${keys}), ` +
            `strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 1) ` +
            `ON CONFLICT (tbl, pk) DO UPDATE SET ts = excluded.ts, dirty = 1; END`,
        });
      }
    }
    await this.db.batch(statements);
  }

  async state(k: string): Promise<string | null> {
    const rows = await this.db.query<{ v: string | null }>('SELECT v FROM sync_state WHERE k = ?', [
      k,
    ]);
    return rows[0]?.v ?? null;
  }

  /** Sets a state value; null removes it. */
  async setState(k: string, v: string | null): Promise<void> {
    if (v === null) await this.db.execute('DELETE FROM sync_state WHERE k = ?', [k]);
    else
      await this.db.execute(
        'INSERT INTO sync_state (k, v) VALUES (?, ?) ON CONFLICT (k) DO UPDATE SET v = excluded.v',
        [k, v],
      );
  }

  /** Entries changed here and not yet sent. */
  async pending(): Promise<number> {
    const rows = await this.db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM sync_rows WHERE dirty = 1',
    );
    return rows[0]?.n ?? 0;
  }

  /** True iff any row, deleted or not, exists in one of the tables of the user's own data. */
  async hasUserData(): Promise<boolean> {
    const present = new Set((await this.schema()).map((t) => t.name));
    const parts = USER_DATA_TABLES.filter((t) => present.has(t)).map(
      (t) => `EXISTS (SELECT 1 FROM ${q(t)})`,
    );
    if (parts.length === 0) return false;
    const rows = await this.db.query<{ has: number }>(`SELECT (${parts.join(' OR ')}) AS has`);
    return rows[0]?.has === 1;
  }

  /** Makes every row an entry to send; an existing entry keeps its stamp and becomes dirty. */
  async markAllDirty(): Promise<void> {
    const statements: Statement[] = [];
    for (const t of await this.schema()) {
      const ts = t.columns.includes('updated_at')
        ? `COALESCE(updated_at, '${EPOCH}')`
        : `'${EPOCH}'`;
      const keys = t.keys.map(q).join(', ');
      statements.push({
        sql:
          `INSERT INTO sync_rows (tbl, pk, ts, dirty) ` +
          `SELECT '${t.name}', json_array(${keys}), ${ts}, 1 FROM ${q(t.name)} ` +
          `WHERE ${rowCondition(t.name) ?? '1'} ` +
          `ON CONFLICT (tbl, pk) DO UPDATE SET dirty = 1`,
      });
    }
    await this.db.batch(statements);
  }

  /** Removes the synchronised data before a replace; standard journals and built-ins stay. */
  async wipeLocal(): Promise<void> {
    const tables = await this.schema();
    const statements: Statement[] = [APPLYING_ON, DEFER_FK];
    for (const t of [...tables].reverse()) {
      let where = '';
      if (t.name === 'journals') where = " WHERE kind = 'custom'";
      else if (t.name === 'settings') where = ` WHERE ${rowCondition('settings')}`;
      else if (t.name === 'health_products') where = " WHERE source = 'user'";
      statements.push({ sql: `DELETE FROM ${q(t.name)}${where}` });
    }
    statements.push(
      { sql: 'DELETE FROM sync_rows' },
      { sql: "DELETE FROM sync_state WHERE k IN ('last_seq', 'retry')" },
      APPLYING_OFF,
    );
    await this.db.batch(statements);
  }

  /** The current rows of a table for the given keys (`pk` texts), by key text. */
  async readRows(table: SyncTable, pks: readonly string[]): Promise<Map<string, SqlRow>> {
    const out = new Map<string, SqlRow>();
    if (pks.length === 0) return out;
    const keyList = table.keys.map(q).join(', ');
    let sql: string;
    let param: string;
    if (table.keys.length === 1) {
      // The one-element arrays joined into one array of key values.
      param = `[${pks.map((p) => p.slice(1, -1)).join(',')}]`;
      sql =
        `SELECT json_array(${keyList}) AS "__sync_pk", * FROM ${q(table.name)} ` +
        `WHERE ${q(table.keys[0]!)} IN (SELECT value FROM json_each(?))`;
    } else {
      param = `[${pks.join(',')}]`;
      const cond = table.keys
        .map((k, i) => `t.${q(k)} IS json_extract(j.value, '$[${i}]')`)
        .join(' AND ');
      sql =
        `SELECT json_array(${table.keys.map((k) => `t.${q(k)}`).join(', ')}) AS "__sync_pk", t.* ` +
        `FROM json_each(?) j JOIN ${q(table.name)} t ON ${cond}`;
    }
    for (const row of await this.db.query(sql, [param])) {
      const pk = row.__sync_pk as string;
      delete row.__sync_pk;
      out.set(pk, row);
    }
    return out;
  }

  /**
   * The rowids of the dirty entries, oldest stamp first. A push sorts once per pass and reads
   * the entries in rounds through dirtyEntriesAt, rather than sorting every unsent entry again
   * for each round.
   */
  async dirtyOrder(): Promise<number[]> {
    const rows = await this.db.query<{ id: number }>(
      'SELECT rowid AS id FROM sync_rows WHERE dirty = 1 ORDER BY ts, rowid',
    );
    return rows.map((r) => r.id);
  }

  /** The entries of `ids` that are still dirty, oldest stamp first. */
  dirtyEntriesAt(ids: readonly number[]): Promise<VersionEntry[]> {
    return this.db.query<{ tbl: string; pk: string; ts: string }>(
      'SELECT tbl, pk, ts FROM sync_rows WHERE rowid IN (SELECT value FROM json_each(?)) ' +
        'AND dirty = 1 ORDER BY ts, rowid',
      [JSON.stringify(ids)],
    );
  }

  /**
   * Marks sent entries clean, in one statement (see dataStatements for why). An entry stamped
   * again while it was on its way keeps its new stamp and stays dirty.
   */
  async markSent(entries: readonly VersionEntry[]): Promise<void> {
    await this.db.execute(
      'UPDATE sync_rows SET dirty = 0 WHERE (tbl, pk, ts) IN (' +
        "SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), json_extract(value, '$[2]') " +
        'FROM json_each(?))',
      [JSON.stringify(entries.map((e) => [e.tbl, e.pk, e.ts]))],
    );
  }

  /** The local stamps of rows named "table|key text", by that name (rows without an entry left out). */
  async localStamps(pairs: readonly string[]): Promise<Map<string, string>> {
    const local = new Map<string, string>();
    for (let i = 0; i < pairs.length; i += LOOKUP_CHUNK) {
      const rows = await this.db.query<{ pair: string; ts: string }>(
        `SELECT j.value AS pair, s.ts AS ts FROM json_each(?) j JOIN sync_rows s
           ON s.tbl = substr(j.value, 1, instr(j.value, '|') - 1)
          AND s.pk = substr(j.value, instr(j.value, '|') + 1)`,
        [JSON.stringify(pairs.slice(i, i + LOOKUP_CHUNK))],
      );
      for (const row of rows) local.set(row.pair, row.ts);
    }
    return local;
  }

  /**
   * Writes incoming records and their clean version entries in one batch, without stamping
   * them again; the version entries go in one statement, for the reason given at
   * dataStatements. A record that breaks a constraint fails the whole batch.
   */
  async writeChanges(tables: Map<string, SyncTable>, records: readonly ChangeRecord[]) {
    await this.db.batch([
      APPLYING_ON,
      DEFER_FK,
      ...this.dataStatements(tables, records),
      versionEntries(records),
      APPLYING_OFF,
    ]);
  }

  /** Writes one incoming record and its version entry, as an upsert or as INSERT OR REPLACE. */
  async writeChange(table: SyncTable, rec: ChangeRecord, orReplace: boolean): Promise<void> {
    await this.db.batch([
      APPLYING_ON,
      DEFER_FK,
      ...this.changeStatements(table, rec, orReplace),
      APPLYING_OFF,
    ]);
  }

  /** Lets local writes be stamped again (after a failed batch left the flag set). */
  async endApplying(): Promise<void> {
    await this.db.execute(APPLYING_OFF.sql);
  }

  /** The columns an incoming row writes (known, non-local ones; keys from the record). */
  private upsertValues(
    table: SyncTable,
    rec: ChangeRecord,
  ): { cols: string[]; params: SqlParam[] } {
    const localOnly = LOCAL_ONLY[table.name] ?? [];
    const r = rec.r ?? {};
    const cols: string[] = [];
    const params: SqlParam[] = [];
    table.keys.forEach((k, i) => {
      cols.push(k);
      params.push(rec.k[i] ?? null);
    });
    for (const c of table.columns) {
      if (table.keys.includes(c) || localOnly.includes(c) || !Object.hasOwn(r, c)) continue;
      cols.push(c);
      params.push(toSqlParam(r[c]));
    }
    return { cols, params };
  }

  /** An upsert of `rows` rows of the given columns. */
  private upsertText(table: SyncTable, cols: string[], rows: number, orReplace: boolean): string {
    const colList = cols.map(q).join(', ');
    const tuple = `(${cols.map(() => '?').join(', ')})`;
    const values = Array<string>(rows).fill(tuple).join(', ');
    if (orReplace) return `INSERT OR REPLACE INTO ${q(table.name)} (${colList}) VALUES ${values}`;
    const rest = cols.filter((c) => !table.keys.includes(c));
    const action = rest.length
      ? `DO UPDATE SET ${rest.map((c) => `${q(c)} = excluded.${q(c)}`).join(', ')}`
      : 'DO NOTHING';
    return (
      `INSERT INTO ${q(table.name)} (${colList}) VALUES ${values} ` +
      `ON CONFLICT (${table.keys.map(q).join(', ')}) ${action}`
    );
  }

  /** The upsert of an incoming row. */
  upsertSql(table: SyncTable, rec: ChangeRecord, orReplace = false): Statement {
    const { cols, params } = this.upsertValues(table, rec);
    return { sql: this.upsertText(table, cols, 1, orReplace), params };
  }

  /**
   * The data statements of records in their order. A run of upserts into one table with the
   * same columns becomes one multi-row statement (rows in the same order, so the effect is that
   * of the single statements): the host prepares every statement afresh, and preparing one per
   * row made a large pull several times slower than writing the rows.
   */
  dataStatements(tables: Map<string, SyncTable>, records: readonly ChangeRecord[]): Statement[] {
    const out: Statement[] = [];
    const runs: UpsertRun[] = [];
    const flush = () => {
      const run = runs.pop();
      if (run) {
        out.push({
          sql: this.upsertText(run.table, run.cols, run.rows, false),
          params: run.params,
        });
      }
    };
    for (const rec of records) {
      const table = tables.get(rec.t)!;
      if (rec.r === null) {
        flush();
        out.push(this.dataStatement(table, rec));
        continue;
      }
      const { cols, params } = this.upsertValues(table, rec);
      const sig = `${table.name}(${cols.join(',')})`;
      const run = runs[0];
      if (run && run.sig === sig && (run.rows + 1) * cols.length <= MAX_PARAMS) {
        run.rows += 1;
        for (const p of params) run.params.push(p);
      } else {
        flush();
        runs.push({ table, cols, sig, rows: 1, params });
      }
    }
    flush();
    return out;
  }

  /** The statement that writes (or deletes) the row of one incoming record. */
  dataStatement(table: SyncTable, rec: ChangeRecord, orReplace = false): Statement {
    return rec.r === null
      ? {
          sql: `DELETE FROM ${q(table.name)} WHERE ${table.keys.map((k) => `${q(k)} IS ?`).join(' AND ')}`,
          params: rec.k,
        }
      : this.upsertSql(table, rec, orReplace);
  }

  /** The data statement and the version entry of one incoming record. */
  changeStatements(table: SyncTable, rec: ChangeRecord, orReplace = false): Statement[] {
    return [this.dataStatement(table, rec, orReplace), versionEntries([rec])];
  }
}
