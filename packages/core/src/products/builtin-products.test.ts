import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { normalizeText } from '../text';
import { builtinProducts, productNameTranslations } from './builtin-products';

const root = fileURLToPath(new URL('../../../../', import.meta.url));
const APPROX_REF = 'Ориентировочно: типовое блюдо, в USDA нет прямого аналога';
const PORTION_NAMES = [
  'банка',
  'баночка',
  'бокал',
  'горсть',
  'долька',
  'кусок',
  'ломоть',
  'ломтик',
  'мерная ложка',
  'пачка',
  'порция',
  'ряд',
  'ст. л.',
  'стакан',
  'тарелка',
  'ч. л.',
  'чашка',
  'шт.',
  'яйцо',
];

const byId = new Map(builtinProducts.map((p) => [p.id, p]));

describe('built-in products', () => {
  it('holds b0001 … b0161 in order with unique names', () => {
    expect(builtinProducts.map((p) => p.id)).toEqual(
      Array.from({ length: 161 }, (_, i) => `b${String(i + 1).padStart(4, '0')}`),
    );
    expect(new Set(builtinProducts.map((p) => normalizeText(p.name))).size).toBe(161);
  });

  it.each([
    ['b0001', 'Гречка варёная', 92, 3.4, 0.6, 19.9, 150, 'порция', false],
    ['b0006', 'Овсянка на воде', 71, 2.5, 1.5, 12, 250, 'тарелка', false],
    ['b0146', 'Борщ', 49, 1.6, 2.3, 5.6, 300, 'тарелка', true],
    ['b0153', 'Кофе чёрный без сахара', 1, 0.1, 0, 0, 200, 'чашка', false],
    ['b0161', 'Протеин сывороточный', 380, 78, 5, 8, 30, 'мерная ложка', true],
  ])('keeps the reference row %s', (id, name, kcal, p, f, c, portionG, portionName, approx) => {
    expect(byId.get(id)).toMatchObject({
      name,
      kcal_100: kcal,
      protein_100: p,
      fat_100: f,
      carbs_100: c,
      portion_g: portionG,
      portion_name: portionName,
      approx,
    });
  });

  it('cites FoodData Central for 135 rows and marks 26 typical dishes as approximate', () => {
    expect(byId.get('b0001')).toMatchObject({
      fdc_id: 170686,
      source_ref: 'USDA FDC 170686: Buckwheat groats, roasted, cooked',
    });
    const approx = builtinProducts.filter((p) => p.approx);
    expect(approx).toHaveLength(26);
    for (const p of approx) expect([p.fdc_id, p.source_ref]).toEqual([null, APPROX_REF]);
    for (const p of builtinProducts.filter((x) => !x.approx)) {
      expect(p.source_ref).toMatch(new RegExp(`^USDA FDC ${p.fdc_id}: \\S`));
    }
    // Ready dishes are all typical dishes.
    for (let i = 142; i <= 152; i++) expect(byId.get(`b0${i}`)?.approx).toBe(true);
    const fdcIds = builtinProducts.flatMap((p) => (p.fdc_id === null ? [] : [p.fdc_id]));
    expect(new Set(fdcIds).size).toBe(135);
  });

  it('gives a known portion to every product but the five dry or raw ones', () => {
    const without = builtinProducts.filter((p) => p.portion_g === null).map((p) => p.name);
    expect(without).toEqual([
      'Гречка сухая',
      'Рис белый сухой',
      'Макароны сухие',
      'Сухари',
      'Куриная грудка сырая',
    ]);
    for (const p of builtinProducts) {
      expect(p.portion_name === null).toBe(p.portion_g === null);
      if (p.portion_name !== null) expect(PORTION_NAMES).toContain(p.portion_name);
    }
  });

  it('has plausible values per 100 g', () => {
    for (const p of builtinProducts) {
      const macros = [p.protein_100, p.fat_100, p.carbs_100].map((v) => v ?? 0);
      expect(macros.every((v) => v >= 0) && macros.reduce((a, b) => a + b) <= 100).toBe(true);
      // Energy agrees with the macros (4/9/4 kcal per gram) except where alcohol supplies it.
      if (p.id === 'b0160') continue;
      const energy = 4 * macros[0]! + 9 * macros[1]! + 4 * macros[2]!;
      expect(Math.abs(energy - p.kcal_100), p.name).toBeLessThanOrEqual(
        Math.max(15, 0.15 * p.kcal_100),
      );
    }
  });

  it('holds every name the bot food synonyms rewrite to', () => {
    const names = new Set(builtinProducts.map((p) => normalizeText(p.name)));
    for (const target of [
      'яичница',
      'яйцо куриное варёное',
      'картофель фри',
      'картофельное пюре',
      'шаурма с курицей',
      'кофе чёрный без сахара',
    ]) {
      expect(names.has(normalizeText(target)), target).toBe(true);
    }
  });

  it('translates every product into English, Polish and German', () => {
    expect(Object.keys(productNameTranslations)).toEqual(builtinProducts.map((p) => p.id));
    expect(productNameTranslations.b0001).toEqual({
      en: 'Buckwheat, cooked',
      pl: 'Kasza gryczana gotowana',
      de: 'Buchweizen, gekocht',
    });
    for (const t of Object.values(productNameTranslations)) {
      expect([t.en, t.pl, t.de].every((s) => s.trim() !== '' && s === s.trim())).toBe(true);
    }
  });

  it('matches the rows that migrations 0004 and 0005 insert', () => {
    const check = spawnSync(process.execPath, ['scripts/gen-builtin-products.mjs', '--check'], {
      cwd: root,
      encoding: 'utf8',
    });
    expect(check.stderr).toBe('');
    expect(check.status).toBe(0);
    // The generated search column is the shared normalisation of the name.
    const sql = readFileSync(`${root}host/migrations/0005_products_usda.sql`, 'utf8');
    for (const p of builtinProducts) {
      expect(sql).toContain(`('${p.id}', 'builtin', '${p.name}', '${normalizeText(p.name)}', `);
    }
  });
});
