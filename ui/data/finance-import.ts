// Bank statement import: the file read into rows, the preview of what an import will do, and
// the import itself — every new line in one transaction, so nothing is ever half-imported.

import {
  detectStatementColumns,
  importKey,
  mapIsUsable,
  planImport,
  readStatementFile,
  readStatementLines,
  type ColumnMap,
  type Currency,
  type DetectedColumns,
  type ImportPlan,
  type XmlParser,
} from '@core/finance';
import type { DatabaseClient, Statement } from './database-client';
import {
  TRANSACTIONS_PER_INSERT,
  transactionInsert,
  type FinanceRepository,
} from './finance-repository';
import type { RecurringRepository } from './finance-recurring-repository';
import { placeholders } from './sql';

/** The page's XML parser. */
export const browserXmlParser: XmlParser = (xml) =>
  new DOMParser().parseFromString(xml, 'application/xml');

export interface StatementFile {
  name: string;
  rows: string[][];
  detected: DetectedColumns;
}

export interface ImportPreview {
  plan: ImportPlan;
  /** Lines that will be added. */
  fresh: number;
  /** Lines imported before (also when their transaction was deleted since). */
  already: number;
  /** Rows that cannot be imported; the reasons are in `plan.rejected`. */
  unreadable: number;
  /**
   * Why there is nothing to import: no date and amount columns mapped, or no line read with the
   * mapping; null when there are lines.
   */
  problem: 'no_columns' | 'no_lines' | null;
}

export interface ImportResult {
  added: number;
  duplicates: number;
}

/** Keys per lookup query, within the 999-parameter limit. */
const KEYS_PER_QUERY = 900;

export class StatementImport {
  constructor(
    private readonly db: DatabaseClient,
    private readonly finance: FinanceRepository,
    private readonly recurring: RecurringRepository,
    private readonly parseXml: XmlParser = browserXmlParser,
  ) {}

  /** Reads the chosen file; a refusal is a `StatementReadError` with its code. */
  read(name: string, bytes: Uint8Array): StatementFile {
    const rows = readStatementFile(name, bytes, this.parseXml);
    return { name, rows, detected: detectStatementColumns(rows) };
  }

  /** Which of the given keys are stored already, deleted transactions included. */
  async existingKeys(keys: readonly string[]): Promise<Set<string>> {
    const found = new Set<string>();
    const unique = [...new Set(keys)];
    for (let i = 0; i < unique.length; i += KEYS_PER_QUERY) {
      const chunk = unique.slice(i, i + KEYS_PER_QUERY);
      const rows = await this.db.query<{ origin_ref: string }>(
        `SELECT origin_ref FROM fin_transactions WHERE origin_ref IN (${placeholders(chunk.length)})`,
        chunk,
      );
      for (const r of rows) found.add(r.origin_ref);
    }
    return found;
  }

  /** What importing the rows with this mapping would do now. */
  async preview(
    rows: readonly (readonly string[])[],
    headerRow: number,
    map: ColumnMap,
    mainCurrency: Currency,
  ): Promise<ImportPreview> {
    const { lines, rejected } = readStatementLines(rows, headerRow, map);
    const [categories, rules] = await Promise.all([
      this.finance.listCategories(true),
      this.recurring.listRules(),
    ]);
    const existingKeys = await this.existingKeys(lines.map(importKey));
    const plan = planImport({ lines, rejected, rules, categories, existingKeys, mainCurrency });
    const fresh = plan.add.length;
    const already = plan.duplicates.length;
    return {
      plan,
      fresh,
      already,
      unreadable: plan.rejected.length,
      problem: !mapIsUsable(map) ? 'no_columns' : fresh + already === 0 ? 'no_lines' : null,
    };
  }

  /**
   * Imports the new lines (planned afresh, so lines that arrived meanwhile count as already
   * there) in one transaction; `origin` 'manual', no account, the description as comment.
   */
  async run(
    rows: readonly (readonly string[])[],
    headerRow: number,
    map: ColumnMap,
    mainCurrency: Currency,
  ): Promise<ImportResult> {
    const { plan } = await this.preview(rows, headerRow, map, mainCurrency);
    const now = this.finance.now();
    const statements: Statement[] = [];
    for (let i = 0; i < plan.add.length; i += TRANSACTIONS_PER_INSERT) {
      const chunk = plan.add.slice(i, i + TRANSACTIONS_PER_INSERT).map((p) => ({
        kind: p.line.kind,
        amount_minor: p.amount_minor,
        currency: p.currency,
        date: p.line.date,
        category_id: p.category_id,
        account_id: null,
        comment: p.line.description || null,
        origin: 'manual' as const,
        origin_ref: p.key,
      }));
      statements.push(transactionInsert(chunk, this.finance.newId, now));
    }
    if (statements.length > 0) await this.db.batch(statements);
    return { added: plan.add.length, duplicates: plan.duplicates.length };
  }
}
