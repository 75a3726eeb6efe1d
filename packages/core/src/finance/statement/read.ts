// A chosen statement file → rows of text cells, or a refusal with a code the dialog shows.

import { parseStatementCsv, decodeStatementText } from './csv';
import { readXlsxFirstSheet, XlsxError, type XmlParser } from './xlsx';

export type StatementReadProblem =
  /** Bigger than a statement gets. */
  | 'too_large'
  /** Binary content that is neither text nor a workbook. */
  | 'not_statement'
  /** A workbook that cannot be opened. */
  | 'bad_xlsx'
  /** Nothing in it. */
  | 'empty';

export class StatementReadError extends Error {
  constructor(readonly code: StatementReadProblem) {
    super(code);
    this.name = 'StatementReadError';
  }
}

/** Largest statement file read, in bytes. */
export const STATEMENT_MAX_BYTES = 10 * 1024 * 1024;

/** The file kinds the file dialog offers. */
export const STATEMENT_EXTENSIONS = ['.csv', '.txt', '.xlsx'] as const;

const isZip = (b: Uint8Array) => b[0] === 0x50 && b[1] === 0x4b && b[2] === 0x03 && b[3] === 0x04;

/** Text files have no NUL bytes; a legacy binary workbook or a PDF does. */
function looksBinary(bytes: Uint8Array): boolean {
  return bytes.subarray(0, 8192).includes(0);
}

/**
 * Rows of the statement: an XLSX name (any case) or ZIP content is read as a workbook's first
 * sheet; anything else as delimited text.
 */
export function readStatementFile(
  name: string,
  bytes: Uint8Array,
  parseXml: XmlParser,
): string[][] {
  if (bytes.length > STATEMENT_MAX_BYTES) throw new StatementReadError('too_large');
  let rows: string[][];
  if (name.toLowerCase().endsWith('.xlsx') || isZip(bytes)) {
    try {
      rows = readXlsxFirstSheet(bytes, parseXml);
    } catch (e) {
      if (e instanceof XlsxError)
        throw new StatementReadError(e.code === 'too_large' ? 'too_large' : 'bad_xlsx');
      throw e;
    }
  } else {
    if (looksBinary(bytes)) throw new StatementReadError('not_statement');
    rows = parseStatementCsv(decodeStatementText(bytes));
  }
  if (rows.length === 0) throw new StatementReadError('empty');
  return rows;
}
