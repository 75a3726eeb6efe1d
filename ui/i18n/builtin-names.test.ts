import { describe, expect, it } from 'vitest';
import { LANGUAGES } from '@core/format/language';
import {
  BUILTIN_NAMES,
  builtinName,
  portionName,
  portionNameTranslations,
  withBuiltinNames,
} from './builtin-names';

describe('built-in names', () => {
  it('covers every record the program creates with a Russian name', () => {
    expect(Object.keys(BUILTIN_NAMES)).toHaveLength(53);
    for (const translations of Object.values(BUILTIN_NAMES)) {
      for (const text of Object.values(translations)) expect(text.trim()).not.toBe('');
    }
  });

  it.each([
    ['Продукты', 'ru', 'Продукты'],
    ['Продукты', 'en', 'Groceries'],
    ['Основной', 'en', 'Main'],
    ['Основной', 'pl', 'Główne'],
    ['Основной', 'de', 'Standard'],
    ['Закупка', 'en', 'Purchasing'],
    ['Личный', 'en', 'Personal'],
    ['сон 7+ ч', 'en', 'sleep 7+ h'],
    ['тренировка', 'en', 'workout'],
    ['Разговор', 'de', 'Gespräch'],
    ['продукты', 'en', 'продукты'], // exact names only
    ['Моя статья', 'en', 'Моя статья'],
    ['toString', 'en', 'toString'],
  ] as const)('%s in %s reads %s', (name, language, expected) => {
    expect(builtinName(name, language)).toBe(expected);
  });

  it('translates the names of a list for display and leaves the records alone', () => {
    const stored = [
      { id: 'def-cat-1', name: 'Продукты', kind: 'expense' },
      { id: 'u1', name: 'Кофе с собой', kind: 'expense' },
    ];
    const shown = withBuiltinNames(stored, 'en');
    expect(shown.map((row) => row.name)).toEqual(['Groceries', 'Кофе с собой']);
    expect(shown[0]).toMatchObject({ id: 'def-cat-1', kind: 'expense' });
    expect(stored[0]?.name).toBe('Продукты');
    expect(shown[1]).toBe(stored[1]);
    expect(withBuiltinNames(stored, 'ru')).toEqual(stored);
  });

  it.each(LANGUAGES.filter((language) => language !== 'ru'))(
    'portion names have a %s translation each',
    (language) => {
      for (const name of Object.keys(portionNameTranslations)) {
        expect(portionName(name, language)).not.toBe(name);
      }
      expect(portionName('порция', 'ru')).toBe('порция');
      expect(portionName('горшочек', language)).toBe('горшочек');
    },
  );
});

describe('a category named Продукты', () => {
  it('shows as "Groceries" in English and stays "Продукты" in the record', async () => {
    const { translateIn } = await import('./translate');
    const stored = { id: 'def-cat-1', name: 'Продукты' };
    const [shown] = withBuiltinNames([stored], 'en');
    expect(shown?.name).toBe('Groceries');
    expect(stored.name).toBe('Продукты');
    expect(translateIn('en', 'finance.category')).toBe('Category');
  });
});
