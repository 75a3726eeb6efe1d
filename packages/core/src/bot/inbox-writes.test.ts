import { describe, expect, it } from 'vitest';
import type { FinCategory } from '../finance/categories';
import { builtinFoodMatch, type BotLabels } from '../health/bot';
import type { Dish, Product } from '../health/food';
import { decodeInboxPayload } from './inbox';
import {
  foodLookupOf,
  planInboxWrites,
  type InboxLookups,
  type InboxWrite,
  type ItemPlan,
  type OpenedItem,
} from './inbox-writes';

const DATE = '2026-03-10';
const labels: BotLabels = {
  food: 'Еда',
  aiEstimate: '≈ оценка ИИ',
  needKcal: 'уточните ккал',
  grams: 'г',
  meals: { breakfast: 'Завтрак', lunch: 'Обед', dinner: 'Ужин', snack: 'Перекус' },
};

const category = (id: string, kind: 'expense' | 'income', name: string): FinCategory => ({
  id,
  kind,
  parent_id: null,
  name,
  icon: null,
  color: null,
  sort: 0,
  archived: false,
});

const product = (id: string, name: string, kcal_100: number): Product => ({
  id,
  source: 'builtin',
  name,
  name_search: name.toLowerCase(),
  kcal_100,
  protein_100: 10,
  fat_100: 2,
  carbs_100: 60,
  portion_g: null,
  portion_name: null,
  source_ref: null,
  uses: 0,
  archived: false,
  approx: false,
  fdc_id: null,
  created_at: null,
  updated_at: null,
});

const borscht: Dish = {
  id: 'dish-1',
  name: 'Борщ домашний',
  name_search: 'борщ домашний',
  total_g: 1000,
  uses: 0,
  archived: false,
  items: [{ product_id: 'p', grams: 1000, product: { ...product('p', 'свёкла', 50) } }],
};

const buckwheat = builtinFoodMatch('гречка')!;

function lookups(over: Partial<InboxLookups> = {}): InboxLookups {
  return {
    appliedRefs: new Set(['arrived']),
    habitIds: new Set(['habit-1']),
    categories: [
      category('c-cafe', 'expense', 'Кафе'),
      category('c-other', 'expense', 'Прочее'),
      category('c-salary', 'income', 'Зарплата'),
      category('c-income', 'income', 'Прочие доходы'),
    ],
    activityTypes: [{ id: 'at-yoga', name: 'Йога', met: 3, archived: false, uses: 4 }],
    weights: [{ date: '2026-03-01', kg: 70 }],
    foods: new Map<string, { dish: Dish } | { product: Product } | null>([
      ['борщ', { dish: borscht }],
      ['гречка', { product: product(buckwheat.id, 'Гречка варёная', 110) }],
      ['что-то', null],
    ]),
    ...over,
  };
}

/** An item as the drain has it after opening: the payload read by type. */
function item(ref: string, type: string, payload: object): OpenedItem {
  return { ref, action: decodeInboxPayload(type, JSON.stringify({ date: DATE, ...payload })) };
}
const entry = (ref: string, e: object, extra: object = {}) =>
  item(ref, 'entry', { entry: e, ...extra });

function plan(items: OpenedItem[], over: Partial<InboxLookups> = {}): ItemPlan[] {
  let n = 0;
  return planInboxWrites(items, lookups(over), {
    mainCurrency: 'RUB',
    labels,
    newId: () => `new-${++n}`,
  });
}

/** The written rows of a plan, `origin_ref` left out. */
function rowsOf(p: ItemPlan): unknown[] {
  if (p.result !== 'write') return [p.result === 'refused' ? p.reason : p.result];
  return p.writes.map((w: InboxWrite) => {
    if (w.table === 'habit_checks') return { table: w.table, habit: w.habitId, date: w.date };
    const row: Record<string, unknown> = { ...w.row };
    delete row.origin_ref;
    return { table: w.table, ...row, ...('uses' in w && w.uses ? { uses: w.uses.id } : {}) };
  });
}

describe('planInboxWrites', () => {
  it.each<[string, OpenedItem, unknown[]]>([
    [
      'a mood makes a bot diary entry',
      item('r', 'mood', { score: 4 }),
      [
        {
          table: 'diary_entries',
          date: DATE,
          text: null,
          mood: 4,
          emotions: [],
          tags: [],
          origin: 'bot',
        },
      ],
    ],
    [
      'a habit tick',
      item('r', 'habit', { habit_id: 'habit-1' }),
      [{ table: 'habit_checks', habit: 'habit-1', date: DATE }],
    ],
    ['a deleted habit has nothing to tick', item('r', 'habit', { habit_id: 'gone' }), ['skip']],
    [
      'a task with its date read from the words',
      entry('r', { kind: 'task', text: 'Позвонить маме завтра' }),
      [
        {
          table: 'tasks',
          title: 'Позвонить маме',
          note: null,
          due_date: '2026-03-11',
          due_time: null,
          priority: 0,
          goal_id: null,
          area: null,
        },
      ],
    ],
    ['a task without text', entry('r', { kind: 'task', text: '  ' }), ['skip']],
    [
      'an expense in the category of its comment',
      entry('r', { kind: 'expense', amount: '350,50', comment: 'кофе с собой' }),
      [
        {
          table: 'fin_transactions',
          kind: 'expense',
          amount_minor: 35_050,
          currency: 'RUB',
          date: DATE,
          category_id: 'c-cafe',
          account_id: null,
          source: null,
          comment: 'кофе с собой',
          origin: 'bot',
        },
      ],
    ],
    ['an amount that is not one', entry('r', { kind: 'expense', amount: 'много' }), ['skip']],
    [
      'water',
      entry('r', { kind: 'water', ml: 250.4 }),
      [{ table: 'health_water', date: DATE, ml: 250 }],
    ],
    ['absurd water', entry('r', { kind: 'water', ml: 90_000 }), ['skip']],
    [
      'pressure at the item time',
      entry('r', { kind: 'vitals', systolic: 121, diastolic: 79, pulse: 66 }, { time: '07:40' }),
      [
        {
          table: 'health_vitals',
          date: DATE,
          time: '07:40',
          systolic: 121,
          diastolic: 79,
          pulse: 66,
          note: null,
        },
      ],
    ],
    [
      'pressure outside the ranges stays for the next drain',
      entry('r', { kind: 'vitals', systolic: 900, diastolic: 80, pulse: 70 }),
      ['vitals'],
    ],
    [
      'a meal with typed kcal',
      entry('r', { kind: 'food', name: 'салат', kcal: 210.6, grams: 150 }, { hour: 13 }),
      [
        {
          table: 'health_food',
          date: DATE,
          meal: 'lunch',
          product_id: null,
          dish_id: null,
          title: 'Салат',
          grams: 150,
          kcal: 211,
          protein: null,
          fat: null,
          carbs: null,
        },
      ],
    ],
    [
      'an own dish by name, its cooked weight when no grams',
      entry('r', { kind: 'food', name: 'борщ', kcal: null, meal: 'dinner' }),
      [
        {
          table: 'health_food',
          date: DATE,
          meal: 'dinner',
          product_id: null,
          dish_id: 'dish-1',
          title: 'Борщ домашний',
          grams: 1000,
          kcal: 500,
          protein: 100,
          fat: 20,
          carbs: 600,
          uses: 'dish-1',
        },
      ],
    ],
    [
      'a built-in product, its use counted',
      entry('r', { kind: 'food', name: 'гречка', kcal: null, grams: 200 }, { hour: 8 }),
      [
        {
          table: 'health_food',
          date: DATE,
          meal: 'breakfast',
          product_id: buckwheat.id,
          dish_id: null,
          title: 'Гречка варёная',
          grams: 200,
          kcal: 220,
          protein: 20,
          fat: 4,
          carbs: 120,
          uses: buckwheat.id,
        },
      ],
    ],
    [
      'an unknown meal asks for kcal',
      entry('r', { kind: 'food', name: 'что-то', kcal: null, grams: 80 }, { hour: 20 }),
      [
        {
          table: 'health_food',
          date: DATE,
          meal: 'dinner',
          product_id: null,
          dish_id: null,
          title: 'что-то 80 г — уточните ккал',
          grams: null,
          kcal: 0,
          protein: null,
          fat: null,
          carbs: null,
        },
      ],
    ],
    [
      'a run: energy from the weight of the day',
      entry('r', { kind: 'activity', name: 'бег', distance_m: 5000, minutes: 30 }),
      [
        {
          table: 'health_activity',
          date: DATE,
          type: 'run',
          custom_type_id: null,
          distance_m: 5000,
          duration_sec: 1800,
          steps: null,
          swim_style: null,
          intensity: null,
          kcal: 351,
          kcal_manual: 0,
          note: null,
        },
      ],
    ],
    [
      'an own kind of workout by name',
      entry('r', { kind: 'activity', name: 'йога', minutes: 60 }),
      [
        expect.objectContaining({
          table: 'health_activity',
          type: 'custom',
          custom_type_id: 'at-yoga',
          kcal: 210,
        }),
      ],
    ],
    [
      'a new kind of workout is made first',
      entry('r', { kind: 'activity', name: 'скалолазание', minutes: 60 }),
      [
        { table: 'health_activity_types', id: 'new-1', name: 'Скалолазание', met: 5 },
        expect.objectContaining({ table: 'health_activity', custom_type_id: 'new-1', kcal: 350 }),
      ],
    ],
    [
      'negative minutes stay for the next drain',
      entry('r', { kind: 'activity', name: 'бег', minutes: -5 }),
      ['workout'],
    ],
    ['another kind of entry', entry('r', { kind: 'sleep', hours: 8 }), ['skip']],
    ['another type of item', item('r', 'poll', { question: '?' }), ['skip']],
    ['an item already in the vault', item('arrived', 'mood', { score: 2 }), ['skip']],
  ])('%s', (_name, opened, expected) => {
    const [p] = plan([opened]);
    expect(p?.ref).toBe(opened.ref);
    expect(rowsOf(p!)).toEqual(expected);
    if (p?.result === 'write') {
      for (const w of p.writes) {
        if ('row' in w && 'origin_ref' in w.row) expect(w.row.origin_ref).toBe(opened.ref);
      }
    }
  });

  it.each<
    [string, { dish: string } | { product: string } | { builtinId: string } | { search: string }]
  >([
    ['борщ', { dish: 'dish-1' }],
    ['Свёкла', { product: 'own-1' }],
    ['гречка', { builtinId: buckwheat.id }],
    ['пряник тульский', { search: 'пряник тульский' }],
  ])('a food name %s is looked up as %o', (name, expected) => {
    const own = { ...product('own-1', 'Свёкла', 40), source: 'user' as const };
    const lookup = foodLookupOf(name, [borscht], [own]);
    const id = (v: { id: string } | string) => (typeof v === 'string' ? v : v.id);
    expect(Object.fromEntries(Object.entries(lookup).map(([k, v]) => [k, id(v)]))).toEqual(
      expected,
    );
  });

  it('writes an item delivered twice in one drain once; a habit tick may repeat', () => {
    const plans = plan([
      entry('a', { kind: 'water', ml: 300 }),
      entry('a', { kind: 'water', ml: 300 }),
      item('h1', 'habit', { habit_id: 'habit-1' }),
      item('h1', 'habit', { habit_id: 'habit-1' }),
      entry('b', { kind: 'task', text: 'Купить хлеб' }),
      entry('b', { kind: 'task', text: 'Купить хлеб' }),
    ]);
    expect(plans.map((p) => p.result)).toEqual([
      'write',
      'skip',
      'write',
      'write',
      'write',
      'skip',
    ]);
  });

  it('makes a new kind of workout once for all the items that name it', () => {
    const plans = plan([
      entry('a', { kind: 'activity', name: 'скалолазание', minutes: 60 }),
      entry('b', { kind: 'activity', name: 'Скалолазание', minutes: 30 }),
    ]);
    const tables = plans.flatMap((p) => (p.result === 'write' ? p.writes : []));
    expect(
      tables.map((w) => [w.table, 'row' in w && 'custom_type_id' in w.row && w.row.custom_type_id]),
    ).toEqual([
      ['health_activity_types', false],
      ['health_activity', 'new-1'],
      ['health_activity', 'new-1'],
    ]);
  });

  it('an item that breaks the plan stays behind without stopping the others', () => {
    const plans = plan([
      entry('bad', { kind: 'food', name: 5, kcal: null }),
      entry('good', { kind: 'water', ml: 200 }),
    ]);
    expect(plans[0]).toMatchObject({ ref: 'bad', result: 'error', error: expect.any(String) });
    expect(plans[1]).toMatchObject({ ref: 'good', result: 'write' });
  });
});
