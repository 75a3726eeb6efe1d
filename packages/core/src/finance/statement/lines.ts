// Statement rows → lines (date, direction, amount, currency, description, bank category), and
// the rows that could not be read with the reason for each.

import { isCurrency, type Currency, type FinKind } from '../money';
import {
  cellText,
  parseStatementAmount,
  parseStatementDate,
  STATEMENT_CURRENCY_CODES,
} from './cells';
import type { ColumnMap } from './columns';

export interface StatementLine {
  date: string;
  kind: FinKind;
  /** Positive, in major units. */
  amount: number;
  currency: Currency | null;
  description: string;
  bankCategory: string | null;
}

/** A line with the index of the row it came from. */
export interface ReadLine extends StatementLine {
  row: number;
}

export type LineProblem =
  /** The date cell holds something that is not a date (or a day that does not exist). */
  | 'bad_date'
  /** An amount cell holds something that is not a number. */
  | 'bad_amount'
  /** The amount is 0. */
  | 'zero_amount'
  /** A dated row with no amount at all. */
  | 'no_amount';

export interface RejectedRow {
  row: number;
  reason: LineProblem;
}

export interface ReadLines {
  lines: ReadLine[];
  rejected: RejectedRow[];
}

const cellAt = (row: readonly string[], index: number | undefined): string =>
  index === undefined ? '' : cellText(row[index] ?? '');

// Banks fill an empty amount column with a dash; that is an empty cell, not a bad number.
const EMPTY_MARK = /^[-–—]$/;

/** The statement lines of the rows after the header row, with the rows refused and why. */
export function readStatementLines(
  rows: readonly (readonly string[])[],
  headerRow: number,
  map: ColumnMap,
): ReadLines {
  const lines: ReadLine[] = [];
  const rejected: RejectedRow[] = [];
  if (map.date === undefined) return { lines, rejected };
  for (let r = headerRow + 1; r < rows.length; r++) {
    const row = rows[r] ?? [];
    const dateCell = cellAt(row, map.date);
    if (!dateCell) continue;
    const date = parseStatementDate(dateCell);
    if (!date) {
      rejected.push({ row: r, reason: 'bad_date' });
      continue;
    }
    const used: string[] = [];
    const read = (index: number | undefined): number | null => {
      const cell = cellAt(row, index);
      if (cell) used.push(cell);
      return parseStatementAmount(cell);
    };
    let value: number | null;
    if (map.income !== undefined || map.expense !== undefined) {
      value = Math.abs(read(map.income) ?? 0) - Math.abs(read(map.expense) ?? 0);
      if (value === 0 && map.amount !== undefined) value = read(map.amount);
    } else {
      value = read(map.amount);
    }
    if (value === null || value === 0) {
      const bad = used.some((c) => !EMPTY_MARK.test(c) && parseStatementAmount(c) === null);
      const reason = bad
        ? 'bad_amount'
        : used.some((c) => !EMPTY_MARK.test(c))
          ? 'zero_amount'
          : 'no_amount';
      rejected.push({ row: r, reason });
      continue;
    }
    const code = STATEMENT_CURRENCY_CODES[cellAt(row, map.currency).toUpperCase()];
    const category = cellAt(row, map.category);
    lines.push({
      row: r,
      date,
      kind: value < 0 ? 'expense' : 'income',
      amount: Math.abs(value),
      currency: isCurrency(code) ? code : null,
      description: cellAt(row, map.description),
      bankCategory: category || null,
    });
  }
  return { lines, rejected };
}

/** The statement lines of the rows after the header row (rows that cannot be read are skipped). */
export function statementLines(
  rows: readonly (readonly string[])[],
  headerRow: number,
  map: ColumnMap,
): StatementLine[] {
  return readStatementLines(rows, headerRow, map).lines.map((l) => ({
    date: l.date,
    kind: l.kind,
    amount: l.amount,
    currency: l.currency,
    description: l.description,
    bankCategory: l.bankCategory,
  }));
}
