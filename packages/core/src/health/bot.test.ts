import { describe, expect, it } from 'vitest';
import type { ActivityType } from './activity';
import {
  botActivityInput,
  botMeal,
  builtinFoodMatch,
  botFoodNeedsLookup,
  ownFoodMatch,
  planBotActivity,
  planBotFood,
  planBotVitals,
  planBotWater,
  type BotFoodEntry,
  type BotLabels,
} from './bot';

const labels: BotLabels = {
  food: 'Еда',
  aiEstimate: '≈ оценка ИИ',
  needKcal: 'уточните ккал',
  grams: 'г',
  meals: { breakfast: 'Завтрак', lunch: 'Обед', dinner: 'Ужин', snack: 'Перекус' },
};

describe('bot food', () => {
  it('the entry’s meal, else the meal of the hour', () => {
    expect(botMeal({ meal: 'dinner' }, 8)).toBe('dinner');
    expect(botMeal({ meal: 'brunch' }, 8)).toBe('breakfast');
    expect(botMeal({}, 12)).toBe('lunch');
  });

  it('looks foods up only for a name without kcal', () => {
    expect(botFoodNeedsLookup({ kind: 'food', name: 'суп', kcal: null })).toBe(true);
    expect(botFoodNeedsLookup({ kind: 'food', name: 'суп', kcal: 200 })).toBe(false);
    expect(botFoodNeedsLookup({ kind: 'food', name: ' ', kcal: null })).toBe(false);
  });

  it('own foods: dishes and products by name; built-ins strictly', () => {
    const dishes = [{ id: 'd1', name: 'Плов домашний' }];
    const products = [{ id: 'p1', name: 'Сырники' }];
    expect(ownFoodMatch('плов', dishes, products)).toEqual({ dish: dishes[0] });
    expect(ownFoodMatch('сырники со сметаной', dishes, products)).toEqual({
      product: products[0],
    });
    expect(ownFoodMatch('борщ', dishes, products)).toBeNull();
    expect(builtinFoodMatch('шаверма')?.id).toBe('b0150');
  });

  const food = (e: Partial<BotFoodEntry>): BotFoodEntry => ({ kind: 'food', kcal: null, ...e });
  it.each([
    [
      'an own dish: its total weight',
      food({ name: 'плов' }),
      { dish: { id: 'd1', total_g: 450 } },
      { write: 'dish', dishId: 'd1', grams: 450 },
    ],
    [
      'an own dish without a total: 300 g',
      food({ name: 'плов' }),
      { dish: { id: 'd1', total_g: null } },
      { write: 'dish', dishId: 'd1', grams: 300 },
    ],
    [
      'an own dish with grams given',
      food({ name: 'плов', grams: 200 }),
      { dish: { id: 'd1', total_g: 450 } },
      { write: 'dish', dishId: 'd1', grams: 200 },
    ],
    [
      'a product: 100 g by default',
      food({ name: 'гречка' }),
      { productId: 'b0001' },
      { write: 'product', productId: 'b0001', grams: 100 },
    ],
    [
      'nothing found, an AI estimate',
      food({ name: 'лазанья', kcal_estimate: 420.4, grams: 250 }),
      {},
      { write: 'quick', title: 'Лазанья (≈ оценка ИИ)', kcal: 420, grams: 250 },
    ],
    [
      'an estimate without a name',
      food({ kcal_estimate: 300 }),
      {},
      { write: 'quick', title: 'Еда (≈ оценка ИИ)', kcal: 300, grams: null },
    ],
    [
      'typed kcal win over a found product',
      food({ name: 'гречка', kcal: 150 }),
      { productId: 'b0001' },
      { write: 'quick', title: 'Гречка', kcal: 150, grams: null },
    ],
    [
      'typed kcal without a name: the meal’s name',
      food({ kcal: 150 }),
      {},
      { write: 'quick', title: 'Обед', kcal: 150, grams: null },
    ],
    [
      'an unknown name without kcal asks for kcal',
      food({ name: 'лазанья', grams: 250 }),
      {},
      { write: 'quick', title: 'лазанья 250 г — уточните ккал', kcal: 0, grams: null },
    ],
    [
      'nothing at all',
      food({}),
      {},
      { write: 'quick', title: 'Еда — уточните ккал', kcal: 0, grams: null },
    ],
  ])('%s', (_name, entry, found, plan) => {
    expect(planBotFood(entry, labels, 'lunch', found)).toEqual(plan);
  });
});

describe('bot water, vitals and workouts', () => {
  it.each([
    [300, 300],
    [0, null],
    [5001, null],
    [50_000, null],
  ])('water %s ml → %s', (ml, portion) => {
    expect(planBotWater({ kind: 'water', ml })).toBe(portion);
  });

  it('vitals at the context time or the hour', () => {
    expect(
      planBotVitals(
        { kind: 'vitals', systolic: 120, diastolic: 80 },
        { date: '2026-03-10', hour: 8, time: null, ref: 'in-1' },
      ),
    ).toEqual({
      date: '2026-03-10',
      time: '08:00',
      systolic: 120,
      diastolic: 80,
      pulse: null,
      note: null,
      origin_ref: 'in-1',
    });
  });

  const types: ActivityType[] = [
    { id: 'at-gym', name: 'Тренировка в зале', met: 5, archived: false, uses: 0 },
    { id: 'x', name: 'Теннис', met: 7, archived: true, uses: 0 },
  ];
  it.each([
    ['бег', { kind: 'run', title: 'Бег' }],
    ['прогулка в парке', { kind: 'walk', title: 'Прогулка в парке' }],
    ['теннис', { kind: 'custom', type: types[1], title: 'Теннис' }],
    ['тренировка', { kind: 'custom', type: types[0], title: 'Тренировка в зале' }],
    ['скалолазание', { kind: 'new_type', name: 'Скалолазание', met: 5, title: 'Скалолазание' }],
    [' ', null],
  ])('workout %j', (name, plan) => {
    expect(planBotActivity({ kind: 'activity', name }, types)).toEqual(plan);
  });

  it('distance only for built-in kinds, minutes as seconds', () => {
    const entry = { kind: 'activity' as const, name: 'x', distance_m: 5000, minutes: 30 };
    const ctx = { date: '2026-03-10', ref: 'in-2' };
    expect(botActivityInput(entry, ctx, 'run')).toMatchObject({
      type: 'run',
      custom_type_id: null,
      distance_m: 5000,
      duration_sec: 1800,
      origin_ref: 'in-2',
    });
    expect(
      botActivityInput({ ...entry, minutes: null }, ctx, { customTypeId: 'at-gym' }),
    ).toMatchObject({
      type: 'custom',
      custom_type_id: 'at-gym',
      distance_m: null,
      duration_sec: null,
    });
  });
});
