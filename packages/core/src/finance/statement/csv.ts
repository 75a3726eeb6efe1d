// Statement text files: the bytes decoded (UTF-8, else Windows-1251) and split into rows of
// trimmed cells by papaparse with the delimiter chosen here.

import Papa from 'papaparse';
import { cellText } from './cells';

/** UTF-8 (a byte-order mark dropped); when that gives replacement characters, Windows-1251. */
export function decodeStatementText(bytes: Uint8Array): string {
  const utf8 = new TextDecoder('utf-8').decode(bytes);
  if (!utf8.includes('\uFFFD')) return utf8;
  return new TextDecoder('windows-1251').decode(bytes);
}

const DELIMITERS = [';', '\t', ','] as const;

/**
 * Among ";", tab and "," the one that splits the first 10 lines into the most pieces; a tie goes
 * to the earlier one.
 */
export function detectDelimiter(text: string): string {
  const head = text.split(/\r\n|\r|\n/, 10);
  let best: string = DELIMITERS[0];
  let bestPieces = -1;
  for (const d of DELIMITERS) {
    const pieces = head.reduce((n, line) => n + line.split(d).length, 0);
    if (pieces > bestPieces) {
      best = d;
      bestPieces = pieces;
    }
  }
  return best;
}

/** Rows of trimmed cells; rows whose cells are all blank are dropped. */
export function parseStatementCsv(text: string): string[][] {
  const body = text.startsWith('\uFEFF') ? text.slice(1) : text;
  const parsed = Papa.parse<string[]>(body, {
    delimiter: detectDelimiter(body),
    quoteChar: '"',
    escapeChar: '"',
    skipEmptyLines: false,
  });
  return dropBlankRows(parsed.data.map((row) => row.map(cellText)));
}

export function dropBlankRows(rows: readonly string[][]): string[][] {
  return rows.filter((row) => row.some((cell) => cell !== ''));
}
