import { describe, expect, it } from 'vitest';
import { DataError } from './errors';
import {
  checkSqlName,
  fromSqlBool,
  fromSqlJson,
  fromSqlList,
  mergeInserts,
  placeholders,
  toSqlParam,
  type SqlParam,
} from './sql';

describe('checkSqlName', () => {
  it.each(['tasks', '_x', 'fin_transactions', 'a1_b2', 'created_at'])('accepts %j', (name) => {
    expect(checkSqlName(name)).toBe(name);
  });

  it.each([
    '',
    'Tasks',
    '1tasks',
    'tasks;',
    'tasks--',
    'a b',
    'a.b',
    '"tasks"',
    'tasks DROP',
    'ё',
    'x\n',
  ])('rejects %j with the name in the text', (name) => {
    expect(() => checkSqlName(name)).toThrow(new DataError(`Недопустимое имя в SQL: ${name}`));
  });
});

describe('placeholders', () => {
  it.each([
    [0, ''],
    [1, '?'],
    [3, '?, ?, ?'],
    [-2, ''],
  ])('%i → %j', (n, text) => {
    expect(placeholders(n)).toBe(text);
  });
});

describe('toSqlParam', () => {
  it.each([
    [undefined, null],
    [null, null],
    ['', ''],
    ["it's", "it's"],
    [0, 0],
    [-1.5, -1.5],
    [true, 1],
    [false, 0],
    [[], '[]'],
    [[10, 30], '[10,30]'],
    [{ date: '', ids: ['a'] }, '{"date":"","ids":["a"]}'],
    [['ё'], '["ё"]'],
  ])('%j → %j', (value, param) => {
    expect(toSqlParam(value)).toEqual(param);
  });
});

describe('row value helpers', () => {
  it.each([
    [1, true],
    [0, false],
    [2, false],
    ['1', false],
    [null, false],
    [undefined, false],
  ])('fromSqlBool(%j) = %s', (value, bool) => {
    expect(fromSqlBool(value)).toBe(bool);
  });

  it.each([
    ['[10,30]', [10, 30]],
    ['[]', []],
    ['{"a":1}', []],
    ['"x"', []],
    ['not json', []],
    ['', []],
    [null, []],
    [5, []],
  ])('fromSqlList(%j) = %j', (value, list) => {
    expect(fromSqlList(value)).toEqual(list);
  });

  it('fromSqlJson falls back on NULL and bad text only', () => {
    expect(fromSqlJson('{"a":1}', {})).toEqual({ a: 1 });
    expect(fromSqlJson('null', { x: 1 })).toBeNull();
    expect(fromSqlJson('{', { x: 1 })).toEqual({ x: 1 });
    expect(fromSqlJson(null, 'fallback')).toBe('fallback');
  });
});

describe('mergeInserts', () => {
  const ins = (t: string, ...params: SqlParam[]) => ({
    sql: `INSERT INTO ${t} (a, b) VALUES (?, ?)`,
    params,
  });
  const upd = { sql: 'UPDATE t SET n = n + 1 WHERE id = ?', params: ['x'] };
  const upsert = {
    sql: 'INSERT INTO t (a, b) VALUES (?, ?) ON CONFLICT (a) DO NOTHING',
    params: [1, 2],
  };

  it.each([
    [
      'a run of one table',
      [ins('t', 1, 2), ins('t', 3, 4)],
      [['INSERT INTO t (a, b) VALUES (?, ?), (?, ?)', [1, 2, 3, 4]]],
    ],
    [
      'another table or statement ends the run, the order stays',
      [ins('t', 1, 2), ins('u', 3, 4), upd, ins('u', 5, 6), ins('u', 7, 8)],
      [
        ['INSERT INTO t (a, b) VALUES (?, ?)', [1, 2]],
        ['INSERT INTO u (a, b) VALUES (?, ?)', [3, 4]],
        [upd.sql, ['x']],
        ['INSERT INTO u (a, b) VALUES (?, ?), (?, ?)', [5, 6, 7, 8]],
      ],
    ],
    [
      'an insert with a clause after its values stays alone',
      [upsert, upsert],
      [
        [upsert.sql, [1, 2]],
        [upsert.sql, [1, 2]],
      ],
    ],
  ])('%s', (_name, statements, expected) => {
    expect(mergeInserts(statements).map((s) => [s.sql, s.params])).toEqual(expected);
  });

  it('keeps each statement within the parameter limit', () => {
    const rows = Array.from({ length: 1200 }, (_, i) => ins('t', i, i));
    const merged = mergeInserts(rows);
    expect(merged.map((s) => s.params.length)).toEqual([998, 998, 404]);
    expect(merged.flatMap((s) => s.params)).toEqual(rows.flatMap((r) => r.params));
  });
});
