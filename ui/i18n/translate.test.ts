import { afterEach, describe, expect, it } from 'vitest';
import { fillPlaceholders, localeTag, lookupText, translate, translateIn } from './translate';
import { setCurrentLanguage } from './translate';

afterEach(() => setCurrentLanguage('ru'));

describe('lookupText', () => {
  const dictionary = { a: { b: 'text', c: { d: 'deep' } }, e: 'top' };
  it.each([
    ['a.b', 'text'],
    ['a.c.d', 'deep'],
    ['e', 'top'],
    ['a', undefined], // a group is not a text
    ['a.c', undefined],
    ['a.b.x', undefined],
    ['missing', undefined],
    ['', undefined],
    ['a.toString', undefined], // inherited members are not entries
    ['constructor', undefined],
  ])('%j → %j', (key, expected) => {
    expect(lookupText(dictionary, key)).toBe(expected);
  });
});

describe('fillPlaceholders', () => {
  it.each([
    ['Шаг {n} из 2', { n: 1 }, 'Шаг 1 из 2'],
    ['{n} сообщ.', undefined, '{n} сообщ.'],
    ['{n} сообщ.', {}, '{n} сообщ.'],
    ['{done} из {total}', { done: 2 }, '2 из {total}'],
    ['{a}{a}', { a: 'x' }, 'xx'],
    ['{with_underscore1}', { with_underscore1: 'ok' }, 'ok'],
    ['{not a name}', { 'not a name': 'x' }, '{not a name}'],
    ['{n}', { n: 0 }, '0'],
    ['{v}', { v: '$& and $1' }, '$& and $1'], // replacement patterns are not interpreted
  ] as const)('%j with %j → %j', (text, params, expected) => {
    expect(fillPlaceholders(text, params)).toBe(expected);
  });
});

describe('translate', () => {
  it('reads the current language', () => {
    expect(translate('auth.title')).toBe('Вход в Ombrelune');
    expect(translate('devsync.tooShort', { n: 8 })).toBe('Пароль короче 8 символов');
  });

  it('keeps a placeholder whose parameter is missing', () => {
    expect(translate('support.chat.messages')).toBe('{n} сообщ.');
  });

  it.each(['no.such.key', 'auth', 'auth.tg', 'auth.title.more'])(
    'shows the key %j when it is not a text',
    (key) => {
      expect(translate(key)).toBe(key);
      expect(translateIn('de', key)).toBe(key);
    },
  );

  it.each([
    ['ru', 'ru-RU'],
    ['en', 'en-GB'],
    ['pl', 'pl-PL'],
    ['de', 'de-DE'],
  ] as const)('localeTag of %s is %s', (language, tag) => {
    expect(localeTag(language)).toBe(tag);
    setCurrentLanguage(language);
    expect(localeTag()).toBe(tag);
  });
});
