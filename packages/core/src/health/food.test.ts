import { describe, expect, it } from 'vitest';
import {
  dishFormError,
  dishNutrients,
  entriesByMeal,
  foodTotals,
  mealForHour,
  mergeKcalByDay,
  nutrientsFor,
  ownFoodsPayload,
  parseGrams,
  parseProductForm,
  parseQuickForm,
  productEntryTitle,
  productFromQuick,
  quickEntryValues,
  rescaleEntry,
  type Per100,
} from './food';

const buckwheat = { kcal_100: 92, protein_100: 3.4, fat_100: 0.6, carbs_100: 19.9 };
const rice = { name: 'Рис', kcal_100: 130, protein_100: 2.7, fat_100: 0.3, carbs_100: 28.2 };
const oil = { name: 'Масло', kcal_100: 884, protein_100: null, fat_100: 100, carbs_100: 0 };

describe('values of an entry', () => {
  it('kcal rounded, macros to one decimal, unknown staying unknown', () => {
    expect(nutrientsFor(buckwheat, 150)).toEqual({
      kcal: 138,
      protein: 5.1,
      fat: 0.9,
      carbs: 29.9,
    });
    expect(nutrientsFor({ ...buckwheat, fat_100: null }, 50)).toEqual({
      kcal: 46,
      protein: 1.7,
      fat: null,
      carbs: 10,
    });
  });

  it.each([
    [
      'with the cooked weight 250 g',
      250,
      { kcal_100: 457.6, protein_100: 2.2, fat_100: 40.2, carbs_100: 22.6 },
    ],
    [
      'over the raw sum 300 g',
      null,
      { kcal_100: 381.3, protein_100: 1.8, fat_100: 33.5, carbs_100: 18.8 },
    ],
    [
      'a total of 0 means the raw sum',
      0,
      { kcal_100: 381.3, protein_100: 1.8, fat_100: 33.5, carbs_100: 18.8 },
    ],
  ])('a dish of 200 g rice and 100 g oil, %s', (_name, total, per100) => {
    const dish = {
      total_g: total,
      items: [
        { product_id: 'r', grams: 200, product: rice },
        { product_id: 'o', grams: 100, product: oil },
      ],
    };
    expect(dishNutrients(dish)).toEqual(per100);
  });

  it('a dish without weight is all zeros', () => {
    expect(dishNutrients({ total_g: null, items: [] })).toEqual({
      kcal_100: 0,
      protein_100: 0,
      fat_100: 0,
      carbs_100: 0,
    });
  });

  it.each([
    [0, 'breakfast'],
    [10, 'breakfast'],
    [11, 'lunch'],
    [15, 'lunch'],
    [16, 'dinner'],
    [20, 'dinner'],
    [21, 'snack'],
    [23, 'snack'],
  ] as const)('hour %s is %s', (hour, meal) => {
    expect(mealForHour(hour)).toBe(meal);
  });

  it('an entry is a snapshot: changing the product later does not reach it', () => {
    const product: Per100 = { ...buckwheat };
    const entry = nutrientsFor(product, 200);
    product.kcal_100 = 300;
    product.protein_100 = null;
    expect(entry).toEqual({ kcal: 184, protein: 6.8, fat: 1.2, carbs: 39.8 });
    // Only a new entry sees the new values; an edit of grams scales the stored ones.
    expect(nutrientsFor(product, 200).kcal).toBe(600);
    expect(
      rescaleEntry({ ...entry, grams: 200 }, { meal: 'lunch', grams: 100, kcal: 0 }).kcal,
    ).toBe(92);
  });

  it('titles: the given one trimmed, else the product name', () => {
    expect(productEntryTitle('  Buckwheat, cooked ', 'Гречка варёная')).toBe('Buckwheat, cooked');
    expect(productEntryTitle('  ', 'Гречка варёная')).toBe('Гречка варёная');
    expect(productEntryTitle(null, 'Гречка варёная')).toBe('Гречка варёная');
  });
});

describe('quick entries and products from them', () => {
  it('stores the title trimmed and kcal rounded, the rest as given', () => {
    expect(quickEntryValues({ title: ' Пирог ', kcal: 349.5 })).toEqual({
      title: 'Пирог',
      grams: null,
      kcal: 350,
      protein: null,
      fat: null,
      carbs: null,
    });
  });

  it('300 kcal without grams saved as a product: 300 per 100 g and no portion', () => {
    expect(productFromQuick({ title: 'Пирог', kcal: 300 })).toEqual({
      name: 'Пирог',
      kcal_100: 300,
      protein_100: null,
      fat_100: null,
      carbs_100: null,
      portion_g: null,
      portion_name: null,
    });
  });

  it('with grams: per 100 g of them and a portion of those grams', () => {
    expect(productFromQuick({ title: 'Суп', kcal: 400, grams: 250, protein: 20, fat: 7 })).toEqual({
      name: 'Суп',
      kcal_100: 160,
      protein_100: 8,
      fat_100: 2.8,
      carbs_100: null,
      portion_g: 250,
      portion_name: 'порция',
    });
  });
});

describe('editing an entry', () => {
  const entry = { grams: 150, kcal: 138, protein: 5.1, fat: 0.9, carbs: null };
  it('from 150 g to 75 g halves kcal (rounded) and macros (one decimal)', () => {
    expect(rescaleEntry(entry, { meal: 'lunch', grams: 75, kcal: 999 })).toEqual({
      meal: 'lunch',
      grams: 75,
      kcal: 69,
      protein: 2.6,
      fat: 0.5,
      carbs: null,
    });
  });

  it('an entry without grams stores the typed kcal', () => {
    expect(
      rescaleEntry({ ...entry, grams: null }, { meal: 'snack', grams: null, kcal: 420.4 }),
    ).toMatchObject({ meal: 'snack', grams: null, kcal: 420 });
  });
});

describe('form rules', () => {
  it.each([
    ['150', { ok: true, grams: 150 }],
    ['72,5', { ok: true, grams: 72.5 }],
    ['3000', { ok: true, grams: 3000 }],
    ['3001', { ok: false, code: 'too_many' }],
    ['0', { ok: false, code: 'invalid' }],
    ['-5', { ok: false, code: 'invalid' }],
    ['сто', { ok: false, code: 'invalid' }],
  ])('grams %j', (text, result) => {
    expect(parseGrams(text)).toEqual(result);
  });

  it.each([
    ['no title', { title: ' ', kcal: '100', grams: '' }, 'title_required'],
    ['no kcal', { title: 'Суп', kcal: '', grams: '' }, 'kcal_required'],
    ['negative kcal', { title: 'Суп', kcal: '-1', grams: '' }, 'invalid'],
    ['too many grams', { title: 'Суп', kcal: '100', grams: '5000' }, 'too_many'],
    ['negative protein', { title: 'Суп', kcal: '100', grams: '', protein: '-3' }, 'invalid'],
  ])('a quick entry with %s is refused', (_name, form, code) => {
    expect(parseQuickForm(form)).toEqual({ ok: false, code });
  });

  it('a quick entry with grams and a macro', () => {
    expect(
      parseQuickForm({ title: ' Суп ', kcal: '120,5', grams: '300', protein: '6', fat: '' }),
    ).toEqual({
      ok: true,
      food: { title: 'Суп', kcal: 120.5, grams: 300, protein: 6, fat: null, carbs: null },
    });
  });

  it.each([
    ['no name', { name: '', kcal: '100', protein: '', fat: '', carbs: '' }, 'name_required'],
    ['no kcal', { name: 'x', kcal: ' ', protein: '', fat: '', carbs: '' }, 'kcal_required'],
    ['negative fat', { name: 'x', kcal: '100', protein: '', fat: '-1', carbs: '' }, 'invalid'],
    ['text for carbs', { name: 'x', kcal: '100', protein: '', fat: '', carbs: 'много' }, 'invalid'],
  ])('a product with %s is refused', (_name, form, code) => {
    expect(parseProductForm(form)).toEqual({ ok: false, code });
  });

  it('a product with kcal 0 is fine', () => {
    expect(
      parseProductForm({ name: ' Вода ', kcal: '0', protein: '', fat: '', carbs: '0' }),
    ).toEqual({
      ok: true,
      product: { name: 'Вода', kcal_100: 0, protein_100: null, fat_100: null, carbs_100: 0 },
    });
  });

  it.each([
    ['no name', { name: ' ', items: [{ grams: 100 }] }, 'name_required'],
    ['no ingredient', { name: 'Плов', items: [] }, 'items_required'],
    [
      'an ingredient of 0 g',
      { name: 'Плов', items: [{ grams: 100 }, { grams: 0 }] },
      'grams_required',
    ],
    ['fine', { name: 'Плов', items: [{ grams: 100 }] }, null],
  ])('dish with %s', (_name, form, code) => {
    expect(dishFormError(form)).toBe(code);
  });
});

describe('day totals', () => {
  const entries = [
    { meal: 'lunch' as const, kcal: 300, protein: 10, fat: null, carbs: 40.5 },
    { meal: 'breakfast' as const, kcal: 200, protein: 5.5, fat: 3, carbs: null },
    { meal: null, kcal: 50, protein: null, fat: null, carbs: null },
  ];
  it('sums, unknown macros as 0', () => {
    expect(foodTotals(entries)).toEqual({ kcal: 550, protein: 15.5, fat: 3, carbs: 40.5 });
  });

  it('groups by meal in meal order', () => {
    expect(entriesByMeal(entries).map((m) => [m.meal, m.kcal, m.entries.length])).toEqual([
      ['breakfast', 200, 1],
      ['lunch', 300, 1],
      ['dinner', 0, 0],
      ['snack', 50, 1],
    ]);
  });

  it('merges eaten and burned by date; a missing side is 0', () => {
    expect(
      mergeKcalByDay(
        [
          { date: '2026-03-02', kcal: 1800 },
          { date: '2026-03-01', kcal: 2000 },
        ],
        [
          { date: '2026-03-03', kcal: 300 },
          { date: '2026-03-01', kcal: 150 },
        ],
      ),
    ).toEqual([
      { date: '2026-03-01', eaten: 2000, burned: 150 },
      { date: '2026-03-02', eaten: 1800, burned: 0 },
      { date: '2026-03-03', eaten: 0, burned: 300 },
    ]);
  });
});

describe('own foods for the bot', () => {
  it('dishes then user products, unusable kcal dropped', () => {
    const dish = {
      name: 'Плов',
      total_g: 250,
      archived: false,
      items: [
        { product_id: 'r', grams: 200, product: rice },
        { product_id: 'o', grams: 100, product: oil },
      ],
    };
    expect(
      ownFoodsPayload(
        [dish, { ...dish, name: 'Старое', archived: true }],
        [
          { name: 'Сырники', kcal_100: 220, portion_g: 0, archived: false, source: 'user' },
          { name: 'Жир', kcal_100: 1200, portion_g: null, archived: false, source: 'user' },
          { name: 'Гречка', kcal_100: 92, portion_g: 150, archived: false, source: 'builtin' },
        ],
      ),
    ).toEqual({
      items: [
        { name: 'Плов', kcal_100: 457.6, portion_g: 250 },
        { name: 'Сырники', kcal_100: 220, portion_g: null },
      ],
    });
  });
});
