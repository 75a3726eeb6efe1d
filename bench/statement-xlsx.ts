// A bank statement workbook made in memory for the import benchmark: a card account's export as
// a bank writes it — a title block, then one line per operation, newest first, with the
// operation time as a styled serial date, signed amounts, the currency, the bank's category and
// the merchant, all text in shared strings. Same seed, same bytes.

import { strToU8, zipSync } from 'fflate';

const MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PKG_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const SERIAL_EPOCH_MS = Date.UTC(1899, 11, 30);
const DAY_MS = 86_400_000;

export const STATEMENT_HEADER = [
  'Дата операции',
  'Дата платежа',
  'Номер карты',
  'Статус',
  'Сумма операции',
  'Валюта операции',
  'Сумма платежа',
  'Валюта платежа',
  'Кешбэк',
  'Категория',
  'MCC',
  'Описание',
];

const SPENDING: readonly (readonly [category: string, mcc: string, merchants: string[]])[] = [
  ['Супермаркеты', '5411', ['Пятёрочка', 'Перекрёсток', 'ВкусВилл', 'Лента', 'Магнит']],
  ['Рестораны', '5812', ['Кофейня «Зёрна»', 'Шоколадница', 'Теремок', 'Додо Пицца']],
  ['Транспорт', '4111', ['Метро Москва', 'Яндекс Такси', 'Ситидрайв']],
  ['Аптеки', '5912', ['Аптека Ригла', 'Горздрав']],
  ['Связь', '4814', ['МТС', 'Билайн']],
  ['Маркетплейсы', '5399', ['OZON', 'Wildberries']],
  ['Развлечения', '7832', ['Кинотеатр «Октябрь»', 'Яндекс Плюс']],
  ['Одежда и обувь', '5651', ['Uniqlo', 'Спортмастер']],
];
const INCOME: readonly (readonly [category: string, description: string])[] = [
  ['Пополнения', 'Зарплата ООО «Ромашка»'],
  ['Пополнения', 'Перевод от Ивана П.'],
  ['Проценты', 'Проценты на остаток'],
  ['Кешбэк', 'Кешбэк за покупки'],
];
const FOREIGN = ['USD', 'EUR'] as const;

/** mulberry32: a small seeded generator, so the workbook is the same on every run. */
function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const escapeXml = (s: string) =>
  s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function columnName(index: number): string {
  let n = index + 1;
  let name = '';
  while (n > 0) {
    const r = (n - 1) % 26;
    name = String.fromCharCode(65 + r) + name;
    n = Math.floor((n - 1) / 26);
  }
  return name;
}

export interface StatementWorkbook {
  bytes: Uint8Array;
  /** Operation lines (the rows below the header). */
  lines: number;
}

/**
 * A statement of `lines` operations ending the day before `lastDay` (YYYY-MM-DD), about fourteen
 * a day; no two lines share date, direction, amount and description, so all are new on import.
 */
export function statementWorkbook(lines: number, lastDay: string, seed = 7): StatementWorkbook {
  const next = random(seed);
  const pick = <T>(xs: readonly T[]): T => xs[Math.floor(next() * xs.length)] as T;
  const shared: string[] = [];
  const sharedIndex = new Map<string, number>();
  const str = (s: string): number => {
    let i = sharedIndex.get(s);
    if (i === undefined) {
      i = shared.length;
      shared.push(s);
      sharedIndex.set(s, i);
    }
    return i;
  };
  type Cell = { s: string } | { n: number; style?: number } | null;
  const rows: Cell[][] = [
    [{ s: 'Выписка по счёту 40817810099910004312' }],
    [{ s: `Период: по ${lastDay}` }],
    [],
    STATEMENT_HEADER.map((s) => ({ s })),
  ];

  const lastSerial = (Date.parse(`${lastDay}T00:00:00Z`) - SERIAL_EPOCH_MS) / DAY_MS;
  const seen = new Set<string>();
  for (let i = 0; i < lines; i++) {
    // Newest first: the day falls back by one about every fourteen lines.
    const day = lastSerial - 1 - Math.floor(i / 14);
    const time = (23 - (i % 14)) / 24 + Math.floor(next() * 3600) / DAY_MS;
    const incoming = next() < 0.08;
    const foreign = !incoming && next() < 0.05 ? pick(FOREIGN) : null;
    let category: string;
    let mcc = '';
    let description: string;
    let amount: number;
    if (incoming) {
      [category, description] = pick(INCOME);
      amount = Math.round(500 + next() * 120_000) * 100;
    } else {
      const [cat, code, merchants] = pick(SPENDING);
      category = cat;
      mcc = code;
      description = pick(merchants);
      amount = -Math.round(Math.exp(4 + next() * 5) * 100);
      if (foreign) amount = -Math.round(100 + next() * 9_000);
    }
    // The same merchant and sum twice in a day is a repeated line to the importer: nudge it.
    while (seen.has(`${day}|${amount}|${description}`)) amount += amount < 0 ? -1 : 1;
    seen.add(`${day}|${amount}|${description}`);
    const currency = foreign ?? 'RUB';
    const paid = foreign ? Math.round(amount * (foreign === 'USD' ? 92.4 : 99.8)) : amount;
    rows.push([
      { n: day + time, style: 1 },
      { n: day + 1, style: 2 },
      { s: '*4312' },
      { s: 'OK' },
      { n: amount / 100, style: 3 },
      { s: currency },
      { n: paid / 100, style: 3 },
      { s: 'RUB' },
      amount < 0 && !foreign ? { n: Math.floor(-amount / 10_000), style: 0 } : null,
      { s: category },
      mcc ? { s: mcc } : null,
      { s: description },
    ]);
  }

  const sheetRows = rows.map((cells, r) => {
    const ref = r + 1;
    const xml = cells
      .map((cell, c) => {
        if (!cell) return '';
        const at = `${columnName(c)}${ref}`;
        if ('s' in cell) return `<c r="${at}" t="s"><v>${str(cell.s)}</v></c>`;
        return `<c r="${at}"${cell.style ? ` s="${cell.style}"` : ''}><v>${cell.n}</v></c>`;
      })
      .join('');
    return `<row r="${ref}">${xml}</row>`;
  });

  const files: Record<string, Uint8Array> = {
    '[Content_Types].xml': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
        `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>` +
        `<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>` +
        `<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>` +
        `<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>` +
        `<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>`,
    ),
    '_rels/.rels': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="${PKG_REL_NS}">` +
        `<Relationship Id="rId1" Type="${REL_NS}/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
    ),
    'xl/workbook.xml': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="${MAIN_NS}" xmlns:r="${REL_NS}"><workbookPr/>` +
        `<sheets><sheet name="Операции" sheetId="1" r:id="rId1"/></sheets></workbook>`,
    ),
    'xl/_rels/workbook.xml.rels': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="${PKG_REL_NS}">` +
        `<Relationship Id="rId1" Type="${REL_NS}/worksheet" Target="worksheets/sheet1.xml"/>` +
        `<Relationship Id="rId2" Type="${REL_NS}/styles" Target="styles.xml"/>` +
        `<Relationship Id="rId3" Type="${REL_NS}/sharedStrings" Target="sharedStrings.xml"/></Relationships>`,
    ),
    'xl/worksheets/sheet1.xml': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="${MAIN_NS}" xmlns:r="${REL_NS}">` +
        `<dimension ref="A1:${columnName(STATEMENT_HEADER.length - 1)}${rows.length}"/><sheetData>${sheetRows.join('')}</sheetData></worksheet>`,
    ),
    'xl/sharedStrings.xml': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="${MAIN_NS}" count="${shared.length}" uniqueCount="${shared.length}">` +
        shared.map((s) => `<si><t>${escapeXml(s)}</t></si>`).join('') +
        '</sst>',
    ),
    'xl/styles.xml': strToU8(
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet xmlns="${MAIN_NS}">` +
        `<numFmts count="1"><numFmt numFmtId="164" formatCode="dd\\.mm\\.yyyy\\ hh:mm:ss"/></numFmts>` +
        `<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="4" applyNumberFormat="1"/></cellXfs></styleSheet>`,
    ),
  };
  // Fixed modification times keep the bytes identical from run to run.
  const mtime = new Date(Date.UTC(2026, 0, 1));
  const zipped = zipSync(
    Object.fromEntries(Object.entries(files).map(([name, data]) => [name, [data, { mtime }]])),
    { level: 6 },
  );
  return { bytes: zipped, lines };
}
