// The stable key of a statement line: the same line read again, from CSV or from XLSX, gets the
// same key, so a repeated import adds nothing.

import type { StatementLine } from './lines';

/** 31-multiplier hash over the first UTF-16 unit of each code point, modulo 2^32. */
export function statementHash(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    h = (Math.imul(h, 31) + unit) >>> 0;
    // A surrogate pair is one code point: its second unit does not count.
    if (unit >= 0xd800 && unit <= 0xdbff) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) i++;
    }
  }
  return h;
}

/** "imp:" + date + ":" + base-36 hash of "date|kind|amount|description". */
export function importKey(
  line: Pick<StatementLine, 'date' | 'kind' | 'amount' | 'description'>,
): string {
  const text = `${line.date}|${line.kind}|${String(line.amount)}|${line.description}`;
  return `imp:${line.date}:${statementHash(text).toString(36)}`;
}
