import { describe, expect, it } from 'vitest';
import { exportDate, exportFileName, passwordProblem } from './data-transfer';

describe('export password', () => {
  it.each([
    ['1234567', '1234567', 'Не короче 8 символов'],
    ['пароль1', 'пароль1', 'Не короче 8 символов'],
    ['парольчк', 'парольчк', null],
    ['😀😀😀😀😀😀😀😀', '😀😀😀😀😀😀😀😀', null],
    ['12345678', '12345679', 'Пароли не совпадают'],
    ['12345678', '', 'Пароли не совпадают'],
  ])('%j / %j → %s', (password, repeat, problem) => {
    expect(passwordProblem(password, repeat)).toBe(problem);
  });
});

describe('export file name', () => {
  it.each([
    ['ombrel', '2025-03-09T23:30:00.000Z', 'ombrel-2025-03-09.ombrel'],
    ['zip', '2025-12-31T00:00:00.000Z', 'ombrel-2025-12-31.zip'],
  ] as const)('%s at %s', (ext, at, name) => {
    expect(exportFileName(ext, Date.parse(at))).toBe(name);
  });
});

describe('export date', () => {
  it.each([
    ['2025-03-09T10:00:00.000Z', 'ru-RU', /9 марта 2025/],
    ['2025-03-09T10:00:00.000Z', 'en-GB', /9 March 2025/],
    ['nonsense', 'ru-RU', /^nonsense$/],
  ])('%s in %s', (at, locale, expected) => {
    expect(exportDate(at, locale)).toMatch(expected);
  });
});
