import { describe, expect, it } from 'vitest';
import { category, defaultCategoryRows } from '../testing';
import { parseStatementAmount, parseStatementDate } from './cells';
import { descriptionWords, lineCategory, matchRule } from './categorise';
import { detectStatementColumns, type ColumnMap } from './columns';
import { decodeStatementText, detectDelimiter, parseStatementCsv } from './csv';
import { importKey, statementHash } from './key';
import { readStatementLines, statementLines } from './lines';
import { planImport } from './plan';

describe('parseStatementAmount', () => {
  it.each<[string, number | null]>([
    ['−1 234,50 ₽', -1234.5],
    ['(500.00)', -500],
    ['(-500.00)', -500],
    ['1,234.56', 1234.56],
    ['1.234,5', 1234.5],
    ['1 500,00', 1500],
    ['1500', 1500],
    ['+25,00 руб.', 25],
    ['25 РУБ', 25],
    ['-10 zł', -10],
    ['-10 PLN', -10],
    ['$12.30', 12.3],
    ['€ 7', 7],
    ['12 BYN', 12],
    ['12,345', 12345],
    ['-0.004', -0.004],
    ['0', 0],
    ['', null],
    ['₽', null],
    ['-', null],
    ['сто рублей', null],
    ['12abc', null],
    ['1e5', null],
    ['0x1F', null],
    ['Infinity', null],
  ])('%j → %s', (cell, expected) => {
    expect(parseStatementAmount(cell)).toBe(expected);
  });
});

describe('parseStatementDate', () => {
  it.each<[string, string | null]>([
    ['45658', '2025-01-01'],
    ['45717.4270833333', '2025-03-01'],
    ['05.03.25', '2025-03-05'],
    ['5.3.2025', '2025-03-05'],
    ['05/03/2025 14:22', '2025-03-05'],
    ['2025-03-05', '2025-03-05'],
    ['2025-03-05T23:59:00+03:00', '2025-03-05'],
    ['29.02.2024', '2024-02-29'],
    ['29.02.2025', null],
    ['31.04.2025', null],
    ['2025-02-30', null],
    ['00.03.2025', null],
    ['05.13.2025', null],
    ['2025/03/05', null],
    ['Итого', null],
    ['123456', null],
    ['', null],
  ])('%j → %s', (cell, expected) => {
    expect(parseStatementDate(cell)).toBe(expected);
  });
});

describe('detectStatementColumns', () => {
  it.each<[string, string[][], number, ColumnMap]>([
    [
      'Russian, header in the third row',
      [
        ['Выписка'],
        ['Период: март'],
        ['Дата операции', 'Сумма операции', 'Валюта', 'Описание', 'Категория'],
      ],
      2,
      { date: 0, amount: 1, currency: 2, description: 3, category: 4 },
    ],
    [
      'Russian with income and expense',
      [['Дата и время операции', 'Приход', 'Расход', 'Назначение платежа', 'Сумма в валюте счёта']],
      0,
      { date: 0, income: 1, expense: 2, description: 3, amount: 4 },
    ],
    [
      'English',
      [['Transaction Date', 'Posting date', 'Merchant', 'Category', 'Debit', 'Credit', 'Currency']],
      0,
      { date: 0, description: 2, category: 3, expense: 4, income: 5, currency: 6 },
    ],
    [
      'Polish',
      [['Data operacji', 'Opis operacji', 'Kwota', 'Waluta', 'Kategoria']],
      0,
      { date: 0, description: 1, amount: 2, currency: 3, category: 4 },
    ],
    [
      'Polish upper case with the expense column only',
      [['DATA', 'TYTUŁ', 'OBCIĄŻENIA', 'UZNANIA']],
      0,
      { date: 0, description: 1, expense: 2, income: 3 },
    ],
    [
      'no header',
      [
        ['a', 'b'],
        ['1', '2'],
      ],
      0,
      {},
    ],
    ['a date without an amount is no header', [['Дата', 'Описание']], 0, {}],
  ])('%s', (_case, rows, headerRow, map) => {
    expect(detectStatementColumns(rows)).toEqual({ headerRow, map });
  });

  it('looks at the first 15 rows only', () => {
    const rows = [...Array.from({ length: 15 }, () => ['x']), ['Дата', 'Сумма']];
    expect(detectStatementColumns(rows)).toEqual({ headerRow: 0, map: {} });
    expect(detectStatementColumns(rows.slice(1)).headerRow).toBe(14);
  });
});

describe('parseStatementCsv', () => {
  it.each([
    ['a;b,c\n1;2,3', ';'],
    ['a\tb\tc\n1\t2\t3', '\t'],
    ['a,b;c\n1,2,3', ','],
    ['a;b,c', ';'],
    ['', ';'],
  ])('delimiter of %j', (text, d) => {
    expect(detectDelimiter(text)).toBe(d);
  });

  it('keeps quoted delimiters and line breaks in one cell, trims, drops blank rows', () => {
    const text =
      '\uFEFFДата;Описание\r\n01.03.2025;"Кафе; ""Уют""\r\nна углу"\r\n ; \r\n\r\n02.03.2025; Такси \r\n;;';
    expect(parseStatementCsv(text)).toEqual([
      ['Дата', 'Описание'],
      ['01.03.2025', 'Кафе; "Уют"\nна углу'],
      ['02.03.2025', 'Такси'],
    ]);
  });

  it('decodes UTF-8 with or without a mark, else Windows-1251', () => {
    const cp1251 = new Uint8Array([0xc4, 0xe0, 0xf2, 0xe0, 0x3b, 0xd1, 0xf3, 0xec, 0xec, 0xe0]);
    expect(decodeStatementText(cp1251)).toBe('Дата;Сумма');
    const utf8 = new TextEncoder().encode('Дата;Сумма');
    expect(decodeStatementText(utf8)).toBe('Дата;Сумма');
    expect(decodeStatementText(new Uint8Array([0xef, 0xbb, 0xbf, ...utf8]))).toBe('Дата;Сумма');
  });
});

describe('readStatementLines', () => {
  const header = ['Дата', 'Приход', 'Расход', 'Сумма', 'Валюта', 'Описание', 'Категория'];
  const map: ColumnMap = {
    date: 0,
    income: 1,
    expense: 2,
    amount: 3,
    currency: 4,
    description: 5,
    category: 6,
  };
  const rows = [
    ['шапка'],
    header,
    ['01.03.2025', '', '500', '', 'RUR', ' Пятёрочка ', 'Супермаркеты'],
    ['02.03.2025', '1 000,00', '', '', 'byr', 'Перевод', ''],
    ['03.03.2025', '', '', '-70', 'XYZ', 'Кофе', ''],
    ['04.03.2025', '—', '—', '25', '₽', '', ''],
    ['05.03.2025', '', '', '', 'RUB', 'Пусто', ''],
    ['06.03.2025', 'abc', '', '', '', 'Плохо', ''],
    ['07.03.2025', '0,00', '', '0', '', 'Ноль', ''],
    ['32.03.2025', '', '5', '', '', 'Нет дня', ''],
    ['', '', '5', '', '', 'Без даты', ''],
    ['08.03.2025', '100', '100', '', 'usdt', 'Взаимозачёт', ''],
  ];

  it('reads income minus expense, falls back to the amount, and says why rows are refused', () => {
    const read = readStatementLines(rows, 1, map);
    expect(read.lines).toEqual([
      {
        row: 2,
        date: '2025-03-01',
        kind: 'expense',
        amount: 500,
        currency: 'RUB',
        description: 'Пятёрочка',
        bankCategory: 'Супермаркеты',
      },
      {
        row: 3,
        date: '2025-03-02',
        kind: 'income',
        amount: 1000,
        currency: 'BYN',
        description: 'Перевод',
        bankCategory: null,
      },
      {
        row: 4,
        date: '2025-03-03',
        kind: 'expense',
        amount: 70,
        currency: null,
        description: 'Кофе',
        bankCategory: null,
      },
      {
        row: 5,
        date: '2025-03-04',
        kind: 'income',
        amount: 25,
        currency: 'RUB',
        description: '',
        bankCategory: null,
      },
    ]);
    expect(read.rejected).toEqual([
      { row: 6, reason: 'no_amount' },
      { row: 7, reason: 'bad_amount' },
      { row: 8, reason: 'zero_amount' },
      { row: 9, reason: 'bad_date' },
      { row: 11, reason: 'zero_amount' },
    ]);
    expect(statementLines(rows, 1, map)[0]).toEqual({
      date: '2025-03-01',
      kind: 'expense',
      amount: 500,
      currency: 'RUB',
      description: 'Пятёрочка',
      bankCategory: 'Супермаркеты',
    });
  });

  it('reads nothing without a date column', () => {
    expect(readStatementLines(rows, 1, { amount: 3 })).toEqual({ lines: [], rejected: [] });
  });
});

describe('importKey', () => {
  it('follows the 31-hash in base 36', () => {
    expect(statementHash('abc')).toBe(96354);
    expect(statementHash('abc').toString(36)).toBe('22ci');
    expect(
      importKey({ date: '2025-03-01', kind: 'expense', amount: 500, description: 'Пятёрочка' }),
    ).toBe('imp:2025-03-01:1u4ffa0');
    // One unit per code point: the high surrogate only.
    expect(statementHash('😀')).toBe(0xd83d);
    // Pairs in the middle and lone halves count as the code point walk counts them.
    const byCodePoint = (text: string) =>
      [...text].reduce((h, ch) => (Math.imul(h, 31) + ch.charCodeAt(0)) >>> 0, 0);
    for (const text of ['Кофе ☕ и 😀😀 торт', 'a\ud83db', 'a\ude00b', '\ud83d', 'x\udc00\ud800']) {
      expect(statementHash(text)).toBe(byCodePoint(text));
    }
    expect(importKey({ date: '2025-03-01', kind: 'income', amount: 12.5, description: '' })).toBe(
      `imp:2025-03-01:${statementHash('2025-03-01|income|12.5|').toString(36)}`,
    );
  });
});

describe('categories of lines', () => {
  const cats = [
    ...defaultCategoryRows(),
    category({ id: 'arch', name: 'Архив', archived: true }),
    category({ id: 'pets', name: 'Питомцы' }),
  ];
  const rules = [
    { pattern: '  ', category_id: 'def-cat-9' },
    { pattern: 'ЗООМАГ', category_id: 'pets' },
    { pattern: 'перевод', category_id: 'def-cat-13' },
    { pattern: 'старое', category_id: 'arch' },
  ];

  it('matchRule takes the first rule whose trimmed pattern the description contains', () => {
    expect(matchRule(rules, 'Оплата Зоомагазин')).toBe('pets');
    expect(matchRule(rules, '   ')).toBeNull();
    expect(descriptionWords('Оплата: «Пятёрочка»/Москва (карта *1234) - "ок"')).toEqual([
      'Оплата',
      'Пятёрочка',
      'Москва',
      'карта',
      '*1234',
      'ок',
    ]);
  });

  it.each<[string, 'income' | 'expense', string, string | null, string]>([
    ['rule', 'expense', 'Зоомагазин Бетховен', null, 'pets'],
    ['rule of the other kind is ignored', 'expense', 'Перевод такси', null, 'def-cat-3'],
    ['rule of the income kind', 'income', 'Перевод от Ивана', null, 'def-cat-13'],
    ['rule to an archived category is ignored', 'expense', 'старое кафе', null, 'def-cat-2'],
    ['bank category before words', 'expense', 'Такси', 'Продукты', 'def-cat-1'],
    ['words of the description', 'expense', 'ООО Ромашка, аптека №5', 'Прочие', 'def-cat-5'],
    ['fallback Прочее', 'expense', 'ООО Ромашка', null, 'def-cat-12'],
  ])('%s', (_case, kind, description, bankCategory, expected) => {
    expect(lineCategory({ kind, description, bankCategory }, rules, cats)).toBe(expected);
  });

  it('falls back to an archived "other" category, else none', () => {
    const onlyArchived = [category({ id: 'o', name: 'Other', kind: 'income', archived: true })];
    expect(
      lineCategory({ kind: 'income', description: 'x', bankCategory: null }, [], onlyArchived),
    ).toBe('o');
    expect(
      lineCategory({ kind: 'expense', description: 'x', bankCategory: null }, [], onlyArchived),
    ).toBeNull();
  });
});

describe('planImport', () => {
  const line = (
    row: number,
    description: string,
    amount: number,
    currency: 'RUB' | 'USDT' | null = null,
  ) => ({
    row,
    date: '2025-03-01',
    kind: 'expense' as const,
    amount,
    currency,
    description,
    bankCategory: null,
  });

  it('splits lines into new, already there and refused, one new row per key', () => {
    const lines = [
      line(1, 'Такси', 100),
      line(2, 'Такси', 100),
      line(3, 'Кафе', 200),
      line(4, 'Копейка', 0.004),
      line(5, 'Крипта', 0.0000004, 'USDT'),
      line(6, 'Крипта', 0.000001, 'USDT'),
      line(7, 'Огромная', 1e14),
    ];
    const existing = new Set([importKey(line(3, 'Кафе', 200))]);
    const plan = planImport({
      lines,
      rejected: [{ row: 0, reason: 'bad_date' }],
      rules: [],
      categories: defaultCategoryRows(),
      existingKeys: existing,
      mainCurrency: 'RUB',
    });
    expect(plan.add.map((p) => [p.line.row, p.category_id, p.currency, p.amount_minor])).toEqual([
      [1, 'def-cat-3', 'RUB', 10000],
      [6, 'def-cat-12', 'USDT', 1],
    ]);
    expect(plan.add[0]?.key).toBe(importKey(lines[0]!));
    expect(plan.duplicates.map((d) => d.line.row)).toEqual([2, 3]);
    expect(plan.rejected).toEqual([
      { row: 0, reason: 'bad_date' },
      { row: 4, reason: 'zero_minor' },
      { row: 5, reason: 'zero_minor' },
      { row: 7, reason: 'bad_amount' },
    ]);
  });

  it('refuses lines without a category', () => {
    const plan = planImport({
      lines: [line(1, 'Такси', 100)],
      rules: [],
      categories: defaultCategoryRows().filter((c) => c.kind === 'income'),
      existingKeys: new Set(),
      mainCurrency: 'RUB',
    });
    expect(plan).toEqual({
      add: [],
      duplicates: [],
      rejected: [{ row: 1, reason: 'no_category' }],
    });
  });
});
