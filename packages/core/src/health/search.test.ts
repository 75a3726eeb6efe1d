import { describe, expect, it } from 'vitest';
import { builtinProducts } from '../products/builtin-products';
import type { Language } from '../format/language';
import {
  filterProducts,
  localizeFoodTitle,
  localizeProduct,
  productSearchParams,
  productTranslator,
  searchLocalized,
} from './search';

// Stands in for the interface's portion lookup.
const portions: Record<string, Record<string, string>> = {
  порция: { en: 'serving', de: 'Portion' },
  тарелка: { en: 'plate' },
};
const portionName = (name: string, language: Language) => portions[name]?.[language] ?? name;

const rows = builtinProducts.map((p) => ({
  ...p,
  source: 'builtin' as const,
  name_search: p.name.toLowerCase().replace(/ё/g, 'е'),
}));

describe('search in Russian', () => {
  it.each([
    ['', ['', '%', '% %']],
    ['  Кур  Гр ', ['кур', 'кур%', '% кур%']],
    ['Ёжик', ['ежик', 'ежик%', '% ежик%']],
  ])('the prefilter of %j', (query, params) => {
    expect(productSearchParams(query).params).toEqual(params);
  });

  it('"кур гр" finds the chicken-breast rows: every word a word prefix', () => {
    const { q } = productSearchParams('кур гр');
    expect(filterProducts(rows, q, (r) => r.name_search).map((r) => r.id)).toEqual([
      'b0033',
      'b0034',
      'b0035',
    ]);
  });

  it('ё and е find the same names; a word inside a word does not match', () => {
    const find = (query: string) =>
      filterProducts(rows, productSearchParams(query).q, (r) => r.name_search).map((r) => r.id);
    expect(find('свёкла')).toEqual(['b0096']);
    expect(find('свекла')).toEqual(['b0096']);
    expect(find('урица')).toEqual([]);
  });

  it('keeps query order and stops at the limit', () => {
    expect(filterProducts(rows, '', (r) => r.name_search)).toHaveLength(30);
    expect(filterProducts(rows, '', (r) => r.name_search, 2).map((r) => r.id)).toEqual([
      'b0001',
      'b0002',
    ]);
  });
});

describe('other interface languages', () => {
  const en = productTranslator('en', portionName);
  const ru = productTranslator('ru', portionName);
  const user = {
    id: 'u1',
    source: 'user',
    name: 'Гречка бабушкина',
    portion_name: 'порция',
  };

  it('built-in rows take the translated name and portion; user rows stay', () => {
    const buckwheat = rows[0];
    expect(buckwheat && localizeProduct(buckwheat, en)).toMatchObject({
      id: 'b0001',
      name: 'Buckwheat, cooked',
      portion_name: 'serving',
    });
    expect(localizeProduct(user, en)).toBe(user);
    expect(buckwheat && localizeProduct(buckwheat, ru).name).toBe('Гречка варёная');
  });

  it('searches the translated names, own products first as the rows come', () => {
    const found = searchLocalized([user, ...rows], 'buck', en).map((r) => r.id);
    expect(found).toEqual(['b0001', 'b0002']);
    // The user's Russian product is still found by its Russian name.
    expect(searchLocalized([user, ...rows], 'греч', en).map((r) => r.id)).toEqual(['u1']);
    expect(
      searchLocalized(rows, 'kasza gry', productTranslator('pl', portionName)).map((r) => r.id),
    ).toEqual(['b0001', 'b0002']);
  });

  it('a stored title equal to a built-in Russian name is shown translated', () => {
    expect(localizeFoodTitle('Гречка варёная', en)).toBe('Buckwheat, cooked');
    expect(localizeFoodTitle('Гречка варёная', productTranslator('de', portionName))).toBe(
      'Buchweizen, gekocht',
    );
    expect(localizeFoodTitle('Гречка варёная ', en)).toBe('Гречка варёная ');
    expect(localizeFoodTitle('Борщ мамин', en)).toBe('Борщ мамин');
  });
});
