import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from './test-support.js';

let h: Harness;
let token: string;

beforeAll(async () => {
  h = await startHarness({ now: () => new Date('2025-05-14T09:00:00Z') });
});
afterAll(() => h.close());
beforeEach(async () => {
  await h.call('POST', '/__test/reset');
  token = (await h.signInGoogle()).access;
});

const ask = (body: unknown) => h.call('POST', '/ai/helper', body, token);
const goal = {
  title: 'Пробежать марафон',
  description: '',
  level: 'year',
  metric_unit: 'км',
  target_value: 42,
  due_date: null,
};

describe('assistant roles', () => {
  it.each([
    [
      'smart_coach',
      { today: '2025-05-14', goal, parent: null, rules: [] },
      ['summary', 'criteria', 'rewrites'],
    ],
    [
      'goal_decompose',
      { today: '2025-05-14', goal, child_level: 'quarter', existing: [] },
      ['subgoals'],
    ],
    [
      'day_planner',
      {
        date: '2025-05-14',
        now: '09:00',
        events: [],
        free: [{ start: '09:00', end: '10:00' }],
        goals: [{ id: 'g1', title: 'Марафон' }],
        tasks: [{ id: 't1', title: 'Отчёт', priority: 1, goal_id: null }],
      },
      ['note', 'plan', 'skipped'],
    ],
    [
      'health_doc',
      { kind: 'lab', today: '2025-05-14', file: { mime: 'application/pdf', data: 'JVBERg==' } },
      ['summary', 'findings', 'labs', 'visit', 'urgent', 'disclaimer'],
    ],
    [
      'health_qa',
      { question: 'Что значит низкий ферритин?', meds: [], labs: [] },
      ['answer', 'urgent', 'disclaimer'],
    ],
    [
      'business_manager',
      {
        title: 'Кофейня',
        currency: 'RUB',
        months: [{ month: '2025-04', revenue: 100, cost: 80, profit: 20, costs: [] }],
        experiments: [],
        kill_criteria: '',
        kill_date: null,
      },
      ['dynamics', 'observations', 'questions'],
    ],
  ])('%s answers with its result fields, the same each time', async (role, fields, keys) => {
    const a = await ask({ role, lang: 'ru', ...fields });
    expect(a.status).toBe(200);
    expect(Object.keys(a.body.result as object).sort()).toEqual([...keys].sort());
    expect((await ask({ role, lang: 'ru', ...fields })).body).toEqual(a.body);
  });

  it('smart_coach checks the goal and proposes dated rewrites', async () => {
    const r = (
      await ask({
        role: 'smart_coach',
        lang: 'ru',
        today: '2025-05-14',
        goal,
        parent: null,
        rules: [],
      })
    ).body.result as {
      criteria: { letter: string; ok: boolean }[];
      rewrites: { due_date: string; target_value: number }[];
    };
    expect(r.criteria.map((c) => c.letter)).toEqual(['S', 'M', 'A', 'R', 'T']);
    expect(r.criteria.find((c) => c.letter === 'T')?.ok).toBe(false);
    expect(r.rewrites[0]).toMatchObject({ due_date: '2025-12-31', target_value: 42 });
  });

  it('goal_decompose gives the following quarters and leaves out existing children', async () => {
    const r = (
      await ask({
        role: 'goal_decompose',
        lang: 'ru',
        today: '2025-05-14',
        goal,
        child_level: 'quarter',
        existing: ['Пробежать марафон: Q3 2025'],
      })
    ).body.result as {
      subgoals: { title: string; due_date: string }[];
    };
    expect(r.subgoals.map((s) => [s.title, s.due_date])).toEqual([
      ['Пробежать марафон: Q2 2025', '2025-06-30'],
      ['Пробежать марафон: Q4 2025', '2025-12-31'],
      ['Пробежать марафон: Q1 2026', '2026-03-31'],
    ]);
  });

  it('day_planner places tasks in free windows and reports what did not fit', async () => {
    const r = (
      await ask({
        role: 'day_planner',
        lang: 'ru',
        date: '2025-05-14',
        now: '09:00',
        events: [],
        free: [
          { start: '09:00', end: '09:40' },
          { start: '12:00', end: '12:30' },
        ],
        goals: [],
        tasks: [
          { id: 'a', title: 'A' },
          { id: 'b', title: 'B' },
          { id: 'c', title: 'C' },
        ],
      })
    ).body.result as { plan: { start: string; end: string; task_id: string }[]; skipped: string[] };
    expect(r.plan.map((p) => [p.task_id, p.start, p.end])).toEqual([
      ['a', '09:00', '09:30'],
      ['b', '12:00', '12:30'],
    ]);
    expect(r.skipped).toEqual(['c']);
  });

  it.each([
    ['an unknown role', { role: 'poet' }],
    ['a goal without title', { role: 'smart_coach', goal: {} }],
    ['a document without data', { role: 'health_doc', kind: 'lab', file: { mime: 'image/png' } }],
  ])('refuses %s with 400', async (_n, body) => {
    expect((await ask(body)).status).toBe(400);
  });
});

describe('assistant errors and test answers', () => {
  it.each([
    [429, 'ai_limit'],
    [503, 'ai_unavailable'],
    [502, 'ai_error'],
  ])('passes an injected %s %s to the next request only', async (status, error) => {
    await h.call('POST', '/__test/ai/next', { status, error, message: 'Модель перегружена' });
    const r = await ask({ role: 'health_qa', question: 'x' });
    expect(r.status).toBe(status);
    expect(r.body).toMatchObject({ error, message: 'Модель перегружена' });
    expect((await ask({ role: 'health_qa', question: 'x' })).status).toBe(200);
  });

  it('returns a set result once', async () => {
    await h.call('POST', '/__test/ai/next', { result: { subgoals: [] } });
    expect((await ask({ role: 'goal_decompose' })).body).toEqual({ result: { subgoals: [] } });
  });

  it('enforces the daily limit with ai_limit', async () => {
    await h.call('POST', '/__test/config', { ai_daily_limit: 2 });
    try {
      for (let i = 0; i < 2; i++)
        expect((await ask({ role: 'health_qa', question: 'x' })).status).toBe(200);
      const r = await ask({ role: 'health_qa', question: 'x' });
      expect(r.status).toBe(429);
      expect(r.body.error).toBe('ai_limit');
    } finally {
      await h.call('POST', '/__test/config', { ai_daily_limit: 200 });
    }
  });

  it('needs sign-in', async () => {
    expect((await h.call('POST', '/ai/helper', { role: 'health_qa' })).status).toBe(401);
    expect((await h.call('POST', '/support/chat', { messages: [] })).status).toBe(401);
  });
});

describe('companion chat', () => {
  const chat = (body: unknown) => h.call('POST', '/support/chat', body, token);

  it('answers the last user message and flags a crisis', async () => {
    const calm = await chat({
      messages: [{ role: 'user', text: 'Хочу подвести итог дня' }],
      lang: 'ru',
    });
    expect(calm.body).toMatchObject({ crisis: false });
    expect(calm.body.reply).toContain('Хочу подвести итог дня');
    const crisis = await chat({ messages: [{ role: 'user', text: 'Я не хочу жить' }], lang: 'ru' });
    expect(crisis.body.crisis).toBe(true);
    const journal = await chat({
      messages: [{ role: 'user', text: 'Привет' }],
      lang: 'ru',
      topic: { kind: 'gratitude', title: 'Благодарности' },
    });
    expect(journal.body.reply).toContain('Благодарности');
  });

  it.each([
    ['no messages', { messages: [] }],
    ['21 messages', { messages: Array.from({ length: 21 }, () => ({ role: 'user', text: 'x' })) }],
    ['a model message last', { messages: [{ role: 'model', text: 'x' }] }],
    ['an unknown role', { messages: [{ role: 'system', text: 'x' }] }],
  ])('refuses %s', async (_n, body) => {
    expect((await chat(body)).status).toBe(400);
  });

  it('returns a set reply or error once', async () => {
    await h.call('POST', '/__test/ai/next', {
      target: 'chat',
      reply: 'Готовый ответ',
      crisis: true,
    });
    expect((await chat({ messages: [{ role: 'user', text: 'x' }] })).body).toEqual({
      reply: 'Готовый ответ',
      crisis: true,
    });
    await h.call('POST', '/__test/ai/next', {
      target: 'chat',
      status: 503,
      error: 'ai_unavailable',
    });
    expect((await chat({ messages: [{ role: 'user', text: 'x' }] })).status).toBe(503);
  });
});
