import { describe, expect, it } from 'vitest';
import { MIN_PASSWORD_CHARS, passwordCheck, passwordLength } from './password';

describe('passwordCheck', () => {
  // Four astral characters are eight UTF-16 units but only four code points.
  const astral4 = '😀😀😀😀';
  it.each([
    ['', undefined, 'too_short'],
    ['1234567', undefined, 'too_short'],
    ['12345678', undefined, 'ok'],
    ['пароль12', undefined, 'ok'],
    [astral4, undefined, 'too_short'],
    [astral4.repeat(2), undefined, 'ok'],
    ['1234567', '1234567', 'too_short'],
    ['12345678', '12345678', 'ok'],
    ['12345678', '12345679', 'mismatch'],
    ['12345678', '', 'mismatch'],
    [astral4, astral4, 'too_short'],
  ] as const)('%j / %j → %s', (password, repeat, code) => {
    expect(passwordCheck(password, repeat)).toBe(code);
  });

  it('counts code points, not UTF-16 units', () => {
    expect(astral4.length).toBe(MIN_PASSWORD_CHARS);
    expect(passwordLength(astral4)).toBe(4);
    expect(passwordLength('ёжик')).toBe(4);
  });
});
