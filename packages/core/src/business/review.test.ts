import { describe, expect, it } from 'vitest';
import { assistantEnvelope } from '../assistant/roles';
import { businessReviewRequest, readBusinessReview } from './review';
import { business, experiment, rec } from './testing';

const labels = { noCategory: 'Без статьи', unknownCategory: '—' };
const categories = [{ id: 'rent', name: 'Аренда' }];

describe('businessReviewRequest', () => {
  const b = business({
    id: 'b1',
    title: 'Кофейня',
    currency: 'USD',
    kill_criteria: '10 клиентов',
    kill_date: '2026-06-01',
  });

  it('sends nothing without figures in the six months and without experiments', () => {
    const old = [rec('2025-09', 'revenue', 100), rec('2026-04', 'revenue', 100)];
    expect(businessReviewRequest(b, old, categories, [], '2026-03', labels)).toEqual({
      status: 'empty',
    });
    // Experiments alone are enough to ask.
    const withExp = businessReviewRequest(
      b,
      old,
      categories,
      [experiment({ id: 'e' })],
      '2026-03',
      labels,
    );
    expect(withExp.status).toBe('send');
    // A deleted experiment is not.
    expect(
      businessReviewRequest(
        b,
        old,
        categories,
        [experiment({ id: 'e', deleted_at: '2026-03-01T00:00:00.000Z' })],
        '2026-03',
        labels,
      ).status,
    ).toBe('empty');
  });

  it('keeps the months with figures, in major units with named costs, largest first', () => {
    const records = [
      rec('2025-10', 'revenue', 100_000),
      rec('2025-12', 'revenue', 150_050),
      rec('2025-12', 'cost', 20_000, { category_id: 'rent' }),
      rec('2025-12', 'cost', 30_000),
      rec('2025-12', 'cost', 1_000, { category_id: 'deleted' }),
      rec('2026-03', 'cost', 5_000, { category_id: 'rent' }),
    ];
    const plan = businessReviewRequest(b, records, categories, [], '2026-03', labels);
    expect(plan).toEqual({
      status: 'send',
      firstMonth: '2025-10',
      lastMonth: '2026-03',
      body: {
        role: 'business_manager',
        title: 'Кофейня',
        currency: 'USD',
        months: [
          { month: '2025-10', revenue: 1000, cost: 0, profit: 1000, costs: [] },
          {
            month: '2025-12',
            revenue: 1500.5,
            cost: 510,
            profit: 990.5,
            costs: [
              { name: 'Без статьи', amount: 300 },
              { name: 'Аренда', amount: 200 },
              { name: '—', amount: 10 },
            ],
          },
          {
            month: '2026-03',
            revenue: 0,
            cost: 50,
            profit: -50,
            costs: [{ name: 'Аренда', amount: 50 }],
          },
        ],
        experiments: [],
        kill_criteria: '10 клиентов',
        kill_date: '2026-06-01',
      },
    });
  });

  it('sends at most the 20 newest experiments with their six fields', () => {
    const many = Array.from({ length: 25 }, (_, i) =>
      experiment({
        id: `e${String(i).padStart(2, '0')}`,
        hypothesis: `h${i}`,
        created_at: `2026-01-${String(i + 1).padStart(2, '0')}T00:00:00.000Z`,
        decision: i % 2 ? 'continue' : null,
        result: i % 2 ? `r${i}` : null,
      }),
    );
    const plan = businessReviewRequest(b, [], categories, many, '2026-03', labels);
    if (plan.status !== 'send') throw new Error('expected a request');
    expect(plan.body.experiments).toHaveLength(20);
    expect(plan.body.experiments.map((e) => e.hypothesis)).toEqual(
      Array.from({ length: 20 }, (_, i) => `h${24 - i}`),
    );
    expect(plan.body.experiments[0]).toEqual({
      hypothesis: 'h24',
      experiment: null,
      metric: null,
      deadline: null,
      result: null,
      decision: null,
    });
    expect(plan.body.months).toEqual([]);
  });

  it('its body passes the assistant envelope whole, with the language added', () => {
    const plan = businessReviewRequest(
      b,
      [rec('2026-03', 'revenue', 100)],
      [],
      [],
      '2026-03',
      labels,
    );
    if (plan.status !== 'send') throw new Error('expected a request');
    expect(assistantEnvelope(plan.body.role, plan.body, 'ru')).toEqual({
      ...plan.body,
      lang: 'ru',
    });
  });

  it('gives USDT amounts with six digits', () => {
    const plan = businessReviewRequest(
      { ...b, currency: 'USDT' },
      [rec('2026-03', 'revenue', 1_234_567)],
      [],
      [],
      '2026-03',
      labels,
    );
    if (plan.status !== 'send') throw new Error('expected a request');
    expect(plan.body.months[0]?.revenue).toBe(1.234567);
  });
});

describe('readBusinessReview', () => {
  it.each([
    [
      { dynamics: 'Растёт', observations: ['a', 2, ' '], questions: ['q'] },
      { dynamics: 'Растёт', observations: ['a'], questions: ['q'] },
    ],
    [null, { dynamics: '', observations: [], questions: [] }],
    [
      { dynamics: 5, observations: 'x' },
      { dynamics: '', observations: [], questions: [] },
    ],
  ])('%j', (result, review) => {
    expect(readBusinessReview(result)).toEqual(review);
  });
});
