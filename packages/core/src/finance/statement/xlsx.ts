// A small reader for the first worksheet of an XLSX file: the ZIP opened with fflate, the XML
// parts with the DOMParser the caller passes in. Cells come out as the text a CSV export of the
// same sheet would hold: strings as written, numbers in plain decimals, dates as YYYY-MM-DD.

import { unzipSync } from 'fflate';
import { cellText, serialDate } from './cells';
import { dropBlankRows } from './csv';

/** Parses XML text into a document (the browser's or jsdom's DOMParser). */
export type XmlParser = (xml: string) => Document;

export class XlsxError extends Error {
  constructor(readonly code: 'not_xlsx' | 'too_large') {
    super(code);
    this.name = 'XlsxError';
  }
}

/** Unpacked size allowed for the parts read, against ZIP bombs. */
export const XLSX_MAX_UNPACKED = 64 * 1024 * 1024;

const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const STRICT_REL_NS = 'http://purl.oclc.org/ooxml/officeDocument/relationships';

/** Built-in number formats that show dates or times. */
const BUILTIN_DATE_FORMATS = new Set([
  14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 45, 46, 47, 50, 51,
  52, 53, 54, 55, 56, 57, 58,
]);

/** True iff a custom number format code shows a date or time. */
export function isDateFormatCode(code: string): boolean {
  const bare = code
    .replace(/"[^"]*"/g, '')
    .replace(/\[[^\]]*\]/g, '')
    .replace(/\\./g, '')
    .replace(/[_*]./g, '');
  return /[dmyhs]/i.test(bare) && !/^general$/i.test(bare.trim());
}

const byTag = (node: Document | Element, name: string): Element[] =>
  Array.from(node.getElementsByTagNameNS('*', name));

// Cells are walked through their children rather than searched by tag name: a search per cell
// made reading a sheet of 10 000 lines take seconds in the page's own engine.

/** The first child element of `node` with the local name `name`. */
function childByName(node: Element, name: string): Element | null {
  for (let e = node.firstElementChild; e; e = e.nextElementSibling) {
    if (e.localName === name) return e;
  }
  return null;
}

/** Characters XML cannot hold are written as _xHHHH_ (a carriage return as _x000D_). */
function unescapeOoxml(text: string): string {
  return text.replace(/_x([0-9A-Fa-f]{4})_/g, (_m, hex: string) =>
    String.fromCharCode(parseInt(hex, 16)),
  );
}

/** The text of a string item: its <t> pieces, phonetic runs left out. */
function stringItemText(item: Element): string {
  return unescapeOoxml(
    byTag(item, 't')
      .filter((t) => (t.parentElement?.localName ?? '') !== 'rPh')
      .map((t) => t.textContent ?? '')
      .join(''),
  );
}

/** Column index (0-based) of a cell reference like "AB12". */
function columnIndex(ref: string): number | null {
  const m = /^([A-Z]+)\d+$/i.exec(ref);
  if (!m) return null;
  let n = 0;
  for (const ch of (m[1] as string).toUpperCase()) n = n * 26 + (ch.charCodeAt(0) - 64);
  return n - 1;
}

/** A number as plain decimal text, at the 15 significant digits spreadsheets show. */
export function plainNumberText(value: number): string {
  const rounded = Number(value.toPrecision(15));
  // Without an exponent and within 20 fraction digits the engine's own text is the same as
  // Intl's; the page's engine takes hundreds of microseconds per Intl call, seconds per sheet.
  const text = String(rounded);
  const dot = text.indexOf('.');
  const plain = Number.isFinite(rounded) && !text.includes('e');
  if (plain && (dot < 0 || text.length - dot - 1 <= 20)) return text;
  return rounded.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

function resolveTarget(target: string): string {
  if (target.startsWith('/')) return target.slice(1);
  const parts = `xl/${target}`.split('/');
  const out: string[] = [];
  for (const p of parts) {
    if (p === '..') out.pop();
    else if (p !== '.' && p !== '') out.push(p);
  }
  return out.join('/');
}

function unpack(bytes: Uint8Array, maxUnpacked: number): Map<string, string> {
  let total = 0;
  let files: Record<string, Uint8Array>;
  try {
    files = unzipSync(bytes, {
      filter: (f) => {
        const wanted = f.name.endsWith('.xml') || f.name.endsWith('.rels');
        if (wanted) total += f.originalSize;
        if (total > maxUnpacked) throw new XlsxError('too_large');
        return wanted;
      },
    });
  } catch (e) {
    if (e instanceof XlsxError) throw e;
    throw new XlsxError('not_xlsx');
  }
  const decoder = new TextDecoder('utf-8');
  return new Map(Object.entries(files).map(([name, data]) => [name, decoder.decode(data)]));
}

/** Rows of text cells of the workbook's first worksheet; all-blank rows dropped. */
export function readXlsxFirstSheet(
  bytes: Uint8Array,
  parseXml: XmlParser,
  maxUnpacked = XLSX_MAX_UNPACKED,
): string[][] {
  const parts = unpack(bytes, maxUnpacked);
  const xml = (name: string): Document | null => {
    const text = parts.get(name);
    return text === undefined ? null : parseXml(text);
  };
  const workbook = xml('xl/workbook.xml');
  if (!workbook) throw new XlsxError('not_xlsx');
  const firstSheet = byTag(workbook, 'sheet')[0];
  if (!firstSheet) throw new XlsxError('not_xlsx');
  const relId =
    firstSheet.getAttributeNS(REL_NS, 'id') ??
    firstSheet.getAttributeNS(STRICT_REL_NS, 'id') ??
    firstSheet.getAttribute('r:id');
  const rels = xml('xl/_rels/workbook.xml.rels');
  const target = rels
    ? byTag(rels, 'Relationship')
        .find((r) => r.getAttribute('Id') === relId)
        ?.getAttribute('Target')
    : null;
  const sheet = xml(target ? resolveTarget(target) : 'xl/worksheets/sheet1.xml');
  if (!sheet) throw new XlsxError('not_xlsx');

  const pr = byTag(workbook, 'workbookPr')[0]?.getAttribute('date1904') ?? '';
  const epochMs = pr === '1' || pr.toLowerCase() === 'true' ? Date.UTC(1904, 0, 1) : undefined;

  const sharedDoc = xml('xl/sharedStrings.xml');
  const shared = sharedDoc ? byTag(sharedDoc, 'si').map(stringItemText) : [];
  const dateStyles = readDateStyles(xml('xl/styles.xml'));

  const rows: string[][] = [];
  for (const rowEl of byTag(sheet, 'row')) {
    const cells: string[] = [];
    let next = 0;
    for (let c = rowEl.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName !== 'c') continue;
      const col = columnIndex(c.getAttribute('r') ?? '') ?? next;
      next = col + 1;
      while (cells.length < col) cells.push('');
      cells[col] = cellText(cellValue(c, shared, dateStyles, epochMs));
    }
    rows.push(cells);
  }
  return dropBlankRows(rows);
}

/** Indexes of the cell styles (cellXfs) whose number format shows a date. */
function readDateStyles(styles: Document | null): Set<number> {
  const out = new Set<number>();
  if (!styles) return out;
  const custom = new Map<number, string>();
  for (const f of byTag(styles, 'numFmt')) {
    custom.set(Number(f.getAttribute('numFmtId')), f.getAttribute('formatCode') ?? '');
  }
  const cellXfs = byTag(styles, 'cellXfs')[0];
  if (!cellXfs) return out;
  Array.from(cellXfs.children)
    .filter((e) => e.localName === 'xf')
    .forEach((xf, index) => {
      const id = Number(xf.getAttribute('numFmtId') ?? '0');
      const code = custom.get(id);
      if (code !== undefined ? isDateFormatCode(code) : BUILTIN_DATE_FORMATS.has(id))
        out.add(index);
    });
  return out;
}

function cellValue(
  c: Element,
  shared: readonly string[],
  dateStyles: ReadonlySet<number>,
  epochMs: number | undefined,
): string {
  const type = c.getAttribute('t') ?? 'n';
  const v = childByName(c, 'v')?.textContent ?? '';
  switch (type) {
    case 's':
      return shared[Number(v)] ?? '';
    case 'inlineStr': {
      const is = childByName(c, 'is');
      return is ? stringItemText(is) : '';
    }
    case 'str':
    case 'e':
      return v;
    case 'b':
      return v === '1' ? 'TRUE' : v === '0' ? 'FALSE' : v;
    case 'd':
      return /^\d{4}-\d{2}-\d{2}/.test(v) ? v.slice(0, 10) : v;
    default: {
      if (v.trim() === '') return '';
      const n = Number(v);
      if (!Number.isFinite(n)) return v;
      if (dateStyles.has(Number(c.getAttribute('s') ?? '0'))) {
        return serialDate(n, epochMs) ?? plainNumberText(n);
      }
      return plainNumberText(n);
    }
  }
}
