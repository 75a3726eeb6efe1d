// The page side of the in-window statement read bench: bundled on its own and run inside the
// real window, so the workbook is read with the page's own DOMParser and engine, as the import
// screen reads it.

import {
  detectStatementColumns,
  importKey,
  readStatementFile,
  readStatementLines,
} from '../packages/core/src/finance';
import { base64ToBytes } from '../ui/service/sync/sync-cipher';

export interface PageRead {
  /** The workbook read into rows (unzip, XML, cells). */
  readMs: number;
  /** The read, the column detection, the lines and every line's key. */
  totalMs: number;
  lines: number;
  rejected: number;
  keys: number;
}

export function readInPage(workbookBase64: string): PageRead {
  const bytes = base64ToBytes(workbookBase64);
  const parser = new DOMParser();
  const start = performance.now();
  const rows = readStatementFile('statement.xlsx', bytes, (xml) =>
    parser.parseFromString(xml, 'application/xml'),
  );
  const readMs = performance.now() - start;
  const { headerRow, map } = detectStatementColumns(rows);
  const { lines, rejected } = readStatementLines(rows, headerRow, map);
  const keys = new Set(lines.map(importKey)).size;
  return {
    readMs,
    totalMs: performance.now() - start,
    lines: lines.length,
    rejected: rejected.length,
    keys,
  };
}
