// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { strToU8, zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { detectStatementColumns } from './columns';
import { importKey } from './key';
import { readStatementLines } from './lines';
import { readStatementFile, STATEMENT_MAX_BYTES, StatementReadError } from './read';
import { isDateFormatCode, plainNumberText, readXlsxFirstSheet } from './xlsx';

const parseXml = (xml: string) => new DOMParser().parseFromString(xml, 'application/xml');
const fixture = (name: string) =>
  new Uint8Array(readFileSync(join(import.meta.dirname, 'fixtures', name)));

const MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

/** A minimal workbook: two sheets (the first one listed is read), optional 1904 dates. */
function workbook(sheetXml: string, opts: { date1904?: boolean; shared?: string[] } = {}) {
  const files: Record<string, Uint8Array> = {
    'xl/workbook.xml': strToU8(
      `<workbook xmlns="${MAIN_NS}" xmlns:r="${REL_NS}"><workbookPr${opts.date1904 ? ' date1904="1"' : ''}/>` +
        `<sheets><sheet name="Выписка" sheetId="2" r:id="rId7"/><sheet name="Other" sheetId="1" r:id="rId1"/></sheets></workbook>`,
    ),
    'xl/_rels/workbook.xml.rels': strToU8(
      `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
        `<Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId7" Target="/xl/worksheets/sheet9.xml"/></Relationships>`,
    ),
    'xl/worksheets/sheet1.xml': strToU8(
      `<worksheet xmlns="${MAIN_NS}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>`,
    ),
    'xl/worksheets/sheet9.xml': strToU8(
      `<worksheet xmlns="${MAIN_NS}"><sheetData>${sheetXml}</sheetData></worksheet>`,
    ),
    'xl/styles.xml': strToU8(
      `<styleSheet xmlns="${MAIN_NS}"><numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="#,##0.00\\ &quot;руб.&quot;"/></numFmts>` +
        `<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/></cellXfs></styleSheet>`,
    ),
  };
  if (opts.shared) {
    files['xl/sharedStrings.xml'] = strToU8(
      `<sst xmlns="${MAIN_NS}">${opts.shared.map((s) => `<si>${s}</si>`).join('')}</sst>`,
    );
  }
  return zipSync(files);
}

describe('readXlsxFirstSheet', () => {
  it('reads shared, rich and inline strings, numbers, booleans and dates by style', () => {
    const bytes = workbook(
      '<row r="2"><c r="B2" t="s"><v>0</v></c><c r="D2" t="s"><v>1</v></c></row>' +
        '<row r="3"><c r="A3" s="1"><v>45658</v></c><c r="B3" s="2"><v>45717.75</v></c><c r="C3" s="3"><v>-1500</v></c>' +
        '<c r="D3"><v>0.30000000000000004</v></c><c r="E3" t="b"><v>1</v></c><c r="F3" t="inlineStr"><is><t xml:space="preserve">  Кафе_x000D_\nУют </t></is></c></row>' +
        '<row r="5"><c r="A5" t="str"><v>2025-03-05</v></c><c r="B5" t="d"><v>2025-03-06T00:00:00</v></c><c r="C5"><v>1E-7</v></c><c r="D5"><v>1.5E+21</v></c></row>' +
        '<row r="6"><c r="A6" t="inlineStr"><is><t> </t></is></c></row>',
      { shared: ['<t>Дата</t>', '<r><t>Сум</t></r><r><t>ма</t></r><rPh><t>фон</t></rPh>'] },
    );
    expect(readXlsxFirstSheet(bytes, parseXml)).toEqual([
      ['', 'Дата', '', 'Сумма'],
      ['2025-01-01', '2025-03-01', '-1500', '0.3', 'TRUE', 'Кафе\nУют'],
      ['2025-03-05', '2025-03-06', '0.0000001', '1500000000000000000000'],
    ]);
  });

  it('reads serial dates of the 1904 date system', () => {
    const bytes = workbook(
      '<row r="1"><c r="A1" s="1"><v>44196</v></c><c r="B1"><v>44196</v></c></row>',
      {
        date1904: true,
      },
    );
    expect(readXlsxFirstSheet(bytes, parseXml)).toEqual([['2025-01-01', '44196']]);
  });

  it('tells date formats from number formats', () => {
    expect(
      [
        'dd/mm/yyyy',
        'yyyy\\-mm\\-dd\\ hh:mm:ss',
        '[$-419]d mmm yyyy',
        'h:mm',
        'General',
        '0.00',
        '#,##0\\ "руб."',
        '[Red]0.00',
      ].map(isDateFormatCode),
    ).toEqual([true, true, true, true, false, false, false, false]);
    expect([1234.5, 0.1 + 0.2, 1e-7, -0, 45717.4270833333].map(plainNumberText)).toEqual([
      '1234.5',
      '0.3',
      '0.0000001',
      '0',
      '45717.4270833333',
    ]);
  });

  it('writes numbers as Intl does in plain decimals, near and beyond the exponent forms', () => {
    const values = [
      0,
      -1,
      42,
      -1500.75,
      0.1 + 0.2,
      1e-6,
      1.5e-7,
      1e-21,
      0.000001234567890123,
      123456789012345680,
      2 ** 53 + 1,
      1e20,
      1e21,
      -4.2e22,
      5e-324,
      1.7976931348623157e308,
    ];
    const intl = (v: number) =>
      Number(v.toPrecision(15)).toLocaleString('en-US', {
        useGrouping: false,
        maximumFractionDigits: 20,
      });
    expect(values.map(plainNumberText)).toEqual(values.map(intl));
  });
});

describe('readStatementFile', () => {
  it.each<[string, string, Uint8Array, string]>([
    ['a 50 MB file', 'big.csv', new Uint8Array(50 * 1024 * 1024), 'too_large'],
    ['one byte over the limit', 'big.xlsx', new Uint8Array(STATEMENT_MAX_BYTES + 1), 'too_large'],
    [
      'binary content',
      'statement.csv',
      new Uint8Array([0x25, 0x50, 0x44, 0x46, 0, 1, 2]),
      'not_statement',
    ],
    [
      'an .xlsx that is no workbook',
      'statement.XLSX',
      new TextEncoder().encode('Дата;Сумма'),
      'bad_xlsx',
    ],
    ['a ZIP without a workbook', 'x.csv', zipSync({ 'a.txt': strToU8('hi') }), 'bad_xlsx'],
    ['blank text', 'empty.csv', new TextEncoder().encode(' ;;\r\n\r\n'), 'empty'],
  ])('refuses %s', (_case, name, bytes, code) => {
    let error: unknown;
    try {
      readStatementFile(name, bytes, parseXml);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(StatementReadError);
    expect((error as StatementReadError).code).toBe(code);
  });

  it('refuses a workbook whose parts unpack beyond the limit before inflating them', () => {
    const bytes = workbook(
      `<row r="1"><c r="A1" t="inlineStr"><is><t>${'0'.repeat(4000)}</t></is></c></row>`,
    );
    expect(bytes.length).toBeLessThan(2000);
    expect(() => readXlsxFirstSheet(bytes, parseXml, 3000)).toThrow(
      expect.objectContaining({ code: 'too_large' }),
    );
    expect(readXlsxFirstSheet(bytes, parseXml, 10_000)[0]?.[0]).toHaveLength(4000);
  });
});

describe('fixtures', () => {
  const linesOf = (name: string) => {
    const rows = readStatementFile(name, fixture(name), parseXml);
    const { headerRow, map } = detectStatementColumns(rows);
    return { headerRow, map, ...readStatementLines(rows, headerRow, map) };
  };

  it('reads the Windows-1251 file with the header in the third row', () => {
    const read = linesOf('statement-cp1251.csv');
    expect(read.headerRow).toBe(2);
    expect(read.map).toEqual({ date: 0, amount: 1, currency: 2, description: 3, category: 4 });
    expect(
      read.lines.map((l) => [l.date, l.kind, l.amount, l.currency, l.description, l.bankCategory]),
    ).toEqual([
      ['2025-03-01', 'expense', 1234.5, 'RUB', 'Пятёрочка', 'Супермаркеты'],
      ['2025-03-02', 'expense', 350, 'RUB', 'Яндекс Такси', 'Транспорт'],
      ['2025-03-03', 'income', 50000, 'RUB', 'Зарплата за февраль', 'Пополнения'],
      ['2025-03-05', 'expense', 12.99, 'EUR', 'Netflix; подписка', 'Развлечения'],
      ['2025-03-06', 'expense', 780, 'RUB', 'Аптека "Здоровье"', null],
      ['2025-03-07', 'expense', 0.004, 'RUB', 'Округление', null],
    ]);
    expect(read.rejected).toEqual([
      { row: 9, reason: 'bad_date' },
      { row: 10, reason: 'bad_amount' },
      { row: 11, reason: 'bad_date' },
    ]);
  });

  it('gives the same lines and keys from the spreadsheet program XLSX of the same statement', () => {
    const csv = linesOf('statement-cp1251.csv');
    const xlsx = linesOf('statement-calc.xlsx');
    expect(xlsx.headerRow).toBe(csv.headerRow);
    expect(xlsx.lines).toEqual(csv.lines);
    expect(xlsx.rejected).toEqual(csv.rejected);
    expect(xlsx.lines.map(importKey)).toEqual(csv.lines.map(importKey));
  });

  it('reads the UTF-8 file with a byte-order mark and separate credit and debit', () => {
    const read = linesOf('statement-utf8-bom.csv');
    expect(read.map).toEqual({
      date: 0,
      description: 1,
      income: 2,
      expense: 3,
      amount: 4,
      currency: 5,
    });
    expect(read.lines.map((l) => [l.date, l.kind, l.amount, l.currency, l.description])).toEqual([
      ['2025-04-01', 'expense', 4.5, 'USD', 'Coffee Bar'],
      ['2025-04-02', 'income', 2500, 'USD', 'Salary, April'],
      ['2025-04-03', 'expense', 15, 'PLN', 'Refund'],
      ['2025-04-04', 'expense', 1234.56, 'USD', 'Bookshop'],
    ]);
  });
});
