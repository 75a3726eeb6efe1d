// Finding the columns of a statement by the texts of its header row (Russian, English, Polish).

export type StatementField =
  'date' | 'income' | 'expense' | 'amount' | 'currency' | 'description' | 'category';

/** The fields in the order the mapping selectors show them. */
export const STATEMENT_FIELDS: readonly StatementField[] = [
  'date',
  'amount',
  'income',
  'expense',
  'currency',
  'description',
  'category',
];

/** Header patterns in the order they are tried; case-insensitive, anchored at the start. */
export const STATEMENT_HEADER_PATTERNS: readonly (readonly [StatementField, RegExp])[] = [
  ['date', /^(дата( и время)? (операции|транзакции|совершения)|дата|date|transaction date|data)/iu],
  ['income', /^(приход|поступлени|зачислени|кредит|credit|wpływ|uznania)/iu],
  ['expense', /^(расход|списани|дебет|debit|obciążeni)/iu],
  ['amount', /^(сумма (операции|в валюте (операции|счёта|счета))|сумма|amount|kwota)/iu],
  ['currency', /^(валюта( операции)?|currency|waluta)/iu],
  [
    'description',
    /^(описание|назначение|наименование|операция|контрагент|место|получатель|details|description|merchant|opis|tytuł)/iu,
  ],
  ['category', /^(категория|category|kategoria)/iu],
];

/** Column index per field; absent when the field has no column. */
export type ColumnMap = Partial<Record<StatementField, number>>;

export interface DetectedColumns {
  headerRow: number;
  map: ColumnMap;
}

/** How many leading rows may hold the header. */
export const HEADER_SEARCH_ROWS = 15;

function rowMap(row: readonly string[]): ColumnMap {
  const map: ColumnMap = {};
  row.forEach((raw, index) => {
    const cell = raw.trim();
    if (!cell) return;
    const hit = STATEMENT_HEADER_PATTERNS.find(
      ([field, pattern]) => map[field] === undefined && pattern.test(cell),
    );
    if (hit) map[hit[0]] = index;
  });
  return map;
}

/**
 * The first of the leading rows whose cells give a date column and an amount or expense column;
 * header row 0 and an empty map when none does.
 */
export function detectStatementColumns(rows: readonly (readonly string[])[]): DetectedColumns {
  const n = Math.min(rows.length, HEADER_SEARCH_ROWS);
  for (let i = 0; i < n; i++) {
    const map = rowMap(rows[i] ?? []);
    if (map.date !== undefined && (map.amount !== undefined || map.expense !== undefined)) {
      return { headerRow: i, map };
    }
  }
  return { headerRow: 0, map: {} };
}

/** True iff the map can give lines: a date column and at least one amount column. */
export function mapIsUsable(map: ColumnMap): boolean {
  return (
    map.date !== undefined &&
    (map.amount !== undefined || map.income !== undefined || map.expense !== undefined)
  );
}
