import { describe, expect, it } from 'vitest';
import {
  categoryChoices,
  categoryLabel,
  categoryTree,
  DEFAULT_FIN_CATEGORIES,
  matchCategory,
  moveTargets,
  parentChoices,
  parentMapping,
  withSubcategories,
  type FinCategory,
} from './categories';
import { category, defaultCategoryRows } from './testing';

const name = (c: FinCategory | null) => c?.name ?? null;

describe('DEFAULT_FIN_CATEGORIES', () => {
  it('has 13 expense and 6 income categories, "Прочее" last of each kind', () => {
    expect(DEFAULT_FIN_CATEGORIES.filter((c) => c.kind === 'expense')).toHaveLength(13);
    expect(DEFAULT_FIN_CATEGORIES.filter((c) => c.kind === 'income')).toHaveLength(6);
    expect(DEFAULT_FIN_CATEGORIES[12]).toEqual({
      kind: 'expense',
      name: 'Прочее',
      icon: 'circle-ellipsis',
    });
    expect(DEFAULT_FIN_CATEGORIES[18]?.name).toBe('Прочее');
    expect(Object.isFrozen(DEFAULT_FIN_CATEGORIES)).toBe(true);
  });
});

describe('matchCategory', () => {
  const cats = [
    ...defaultCategoryRows(),
    category({ id: 'taxi', name: 'Такси', parent_id: 'def-cat-3' }),
    category({ id: 'old', name: 'Бензин', archived: true }),
  ];
  it.each<[string, 'expense' | 'income', string[], string | null]>([
    ['keyword', 'expense', ['такси', 'домой'], 'Такси'],
    ['keyword row', 'expense', ['метро', 'домой'], 'Транспорт'],
    ['archived is no candidate', 'expense', ['бензин'], 'Транспорт'],
    ['equal name, any case, ё as е', 'expense', ['ЖИЛЬЕ'], 'Жильё'],
    ['keyword to a name with ё', 'expense', ['аренда'], 'Жильё'],
    ['name starts with the word', 'expense', ['прод'], 'Продукты'],
    ['word starts with the name', 'expense', ['кафешка'], 'Кафе'],
    ['short words skipped', 'expense', ['зп', 'ed'], 'Прочее'],
    ['no usable word', 'expense', ['домой'], 'Прочее'],
    ['no words', 'expense', [], 'Прочее'],
    ['first deciding word wins', 'expense', ['кино', 'такси'], 'Развлечения'],
    ['income keyword', 'income', ['аванс'], 'Зарплата'],
    ['kind filters names', 'income', ['подарок'], 'Подарки'],
    ['expense word on income', 'income', ['такси'], 'Прочее'],
  ])('%s', (_case, kind, words, expected) => {
    expect(name(matchCategory(cats, kind, words))).toBe(expected);
  });

  it('falls back to the first candidate without "Прочее", and to none without candidates', () => {
    const few = [category({ id: 'a', name: 'Еда' }), category({ id: 'b', name: 'Дом' })];
    expect(matchCategory(few, 'expense', ['хм'])?.id).toBe('a');
    expect(matchCategory(few, 'income', ['зарплата'])).toBeNull();
    expect(
      matchCategory([{ ...few[0]!, deleted_at: '2025-01-01T00:00:00.000Z' }], 'expense', []),
    ).toBeNull();
  });
});

describe('tree helpers', () => {
  const cats = [
    category({ id: 'home', name: 'Дом', sort: 2 }),
    category({ id: 'rent', name: 'Аренда', parent_id: 'home', sort: 1 }),
    category({ id: 'fix', name: 'Ремонт', parent_id: 'home', sort: 0, deleted_at: 'x' }),
    category({ id: 'food', name: 'Еда', sort: 1 }),
    category({ id: 'arch', name: 'Архив', sort: 0, archived: true }),
    category({ id: 'lost', name: 'Сирота', parent_id: 'gone', sort: 5 }),
    category({ id: 'pay', name: 'Зарплата', kind: 'income' }),
  ];

  it('builds the tree by sort with live subcategories; an orphan stays visible', () => {
    expect(
      categoryTree(cats, 'expense').map((n) => [n.category.id, n.children.map((c) => c.id)]),
    ).toEqual([
      ['arch', []],
      ['food', []],
      ['home', ['rent']],
      ['lost', []],
    ]);
  });

  it('maps to parents, lists subcategories, labels and choice lists', () => {
    const toParent = parentMapping(cats);
    expect(['rent', 'home', 'unknown'].map(toParent)).toEqual(['home', 'home', 'unknown']);
    expect(withSubcategories(cats, 'home')).toEqual(['home', 'rent']);
    const byId = new Map(cats.map((c) => [c.id, c]));
    expect(categoryLabel(byId.get('rent')!, byId)).toBe('Дом › Аренда');
    expect(categoryLabel(byId.get('food')!, byId)).toBe('Еда');
    expect(moveTargets(cats, 'home').map((c) => c.id)).toEqual(['food', 'lost']);
    expect(parentChoices(cats, 'expense', 'food').map((c) => c.id)).toEqual(['home']);
  });

  it('puts recently used categories first, then the rest in Russian order', () => {
    const byId = new Map(cats.map((c) => [c.id, c]));
    const choices = categoryChoices(cats, 'expense', ['food', 'arch', 'pay', 'x'], (c) =>
      categoryLabel(c, byId),
    );
    expect(choices.map((c) => [c.category.id, c.recent])).toEqual([
      ['food', true],
      ['home', false],
      ['rent', false],
      ['lost', false],
    ]);
  });
});
