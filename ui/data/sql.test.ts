import { describe, expect, it } from 'vitest';
import { DataError } from './errors';
import {
  checkSqlName,
  fromSqlBool,
  fromSqlJson,
  fromSqlList,
  placeholders,
  toSqlParam,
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
