// Collects rows per table and turns them into multi-row INSERT statements for db_batch.

export type Param = string | number | null;
export type Row = Record<string, Param>;

export interface Statement {
  sql: string;
  params: Param[];
}

/** SQLite's traditional bound-parameter limit; the host's build may allow more, never less. */
const MAX_PARAMS = 999;

interface Group {
  table: string;
  columns: string[];
  verb: string;
  rows: Param[][];
}

export class RowSink {
  private readonly groups = new Map<string, Group>();

  /**
   * Adds one row. `orIgnore` is for rows with fixed ids that the program itself may already have
   * made in this vault (the default calendar, account and categories, settings).
   */
  add(table: string, row: Row, orIgnore = false): void {
    const columns = Object.keys(row);
    const verb = orIgnore ? 'INSERT OR IGNORE' : 'INSERT';
    const key = `${verb} ${table} ${columns.join(',')}`;
    let group = this.groups.get(key);
    if (!group) {
      group = { table, columns, verb, rows: [] };
      this.groups.set(key, group);
    }
    group.rows.push(columns.map((c) => row[c] ?? null));
  }

  /** Rows added so far per table. */
  counts(): Record<string, number> {
    const out: Record<string, number> = {};
    for (const g of this.groups.values()) out[g.table] = (out[g.table] ?? 0) + g.rows.length;
    return out;
  }

  /** The statements in the order the tables were first filled (parents before children). */
  statements(): Statement[] {
    const out: Statement[] = [];
    for (const g of this.groups.values()) {
      const perRow = g.columns.length;
      const rowsPerStatement = Math.max(1, Math.floor(MAX_PARAMS / perRow));
      const tuple = `(${Array.from({ length: perRow }, () => '?').join(', ')})`;
      const head = `${g.verb} INTO ${g.table} (${g.columns.join(', ')}) VALUES `;
      for (let i = 0; i < g.rows.length; i += rowsPerStatement) {
        const chunk = g.rows.slice(i, i + rowsPerStatement);
        out.push({
          sql: head + chunk.map(() => tuple).join(', '),
          params: chunk.flat(),
        });
      }
    }
    return out;
  }
}
