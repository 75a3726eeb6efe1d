import { describe, expect, it } from 'vitest';
import {
  checkDecision,
  checkExperiment,
  checkJournal,
  checkKillCriterion,
  checkNewBusiness,
  checkRecord,
  isMonth,
  type RecordInput,
} from './input';

describe('checkNewBusiness', () => {
  it.each([
    ['  Кофейня ', 'RUB', { ok: true, value: { title: 'Кофейня', currency: 'RUB' } }],
    ['Майнинг', 'USDT', { ok: true, value: { title: 'Майнинг', currency: 'USDT' } }],
    ['   ', 'USD', { ok: false, code: 'title_required' }],
    ['Кофейня', 'GBP', { ok: false, code: 'currency' }],
    ['Кофейня', 'usd', { ok: false, code: 'currency' }],
  ])('%j in %s', (title, currency, result) => {
    expect(checkNewBusiness(title, currency)).toEqual(result);
  });
});

describe('checkRecord', () => {
  const base: RecordInput = { month: '2026-03', kind: 'cost', amount_minor: 500 };
  it.each<[string, Partial<RecordInput> | Record<string, unknown>, unknown]>([
    [
      'a cost keeps its category and a trimmed comment',
      { category_id: 'c1', comment: '  аренда ' },
      { month: '2026-03', kind: 'cost', amount_minor: 500, category_id: 'c1', comment: 'аренда' },
    ],
    [
      'revenue drops the category; a blank comment is none',
      { kind: 'revenue', category_id: 'c1', comment: '  ' },
      { month: '2026-03', kind: 'revenue', amount_minor: 500, category_id: null, comment: null },
    ],
    [
      'a cost may have no category',
      { category_id: '' },
      { month: '2026-03', kind: 'cost', amount_minor: 500, category_id: null, comment: null },
    ],
  ])('%s', (_name, fields, value) => {
    expect(checkRecord({ ...base, ...fields } as RecordInput)).toEqual({ ok: true, value });
  });

  it.each<[Record<string, unknown>, string]>([
    [{ amount_minor: 0 }, 'amount'],
    [{ amount_minor: -5 }, 'amount'],
    [{ amount_minor: 1.5 }, 'amount'],
    [{ amount_minor: Number.MAX_SAFE_INTEGER + 2 }, 'amount'],
    [{ amount_minor: '500' }, 'amount'],
    [{ month: '2026-13' }, 'month'],
    [{ month: '2026-00' }, 'month'],
    [{ month: '2026-3' }, 'month'],
    [{ month: '2026-03-01' }, 'month'],
    [{ kind: 'expense' }, 'kind'],
  ])('refuses %j with %s', (fields, code) => {
    expect(checkRecord({ ...base, ...fields } as RecordInput)).toEqual({ ok: false, code });
  });

  it('knows a month', () => {
    expect([isMonth('2024-12'), isMonth('0000-01'), isMonth(202412), isMonth('2024-1')]).toEqual([
      true,
      true,
      false,
      false,
    ]);
  });
});

describe('journal, experiments, decisions and the criterion', () => {
  it('journal: a real date and text that is not blank; tags are strings', () => {
    expect(checkJournal('2026-03-10', '  Подняли цены ', ['цены', 3, null])).toEqual({
      ok: true,
      value: { date: '2026-03-10', text: 'Подняли цены', tags: ['цены'] },
    });
    expect(checkJournal('2026-02-30', 'x')).toEqual({ ok: false, code: 'date' });
    expect(checkJournal('2026-03-10', ' \n ')).toEqual({ ok: false, code: 'text_required' });
  });

  it('experiment: the hypothesis is required, the other fields trimmed or none', () => {
    expect(
      checkExperiment({
        hypothesis: ' Нужен учёт ',
        experiment: ' ',
        metric: ' 10 ',
        deadline: '',
      }),
    ).toEqual({
      ok: true,
      value: { hypothesis: 'Нужен учёт', experiment: null, metric: '10', deadline: null },
    });
    expect(checkExperiment({ hypothesis: '  ' })).toEqual({
      ok: false,
      code: 'hypothesis_required',
    });
    expect(checkExperiment({ hypothesis: 'h', deadline: '2026-02-29' })).toEqual({
      ok: false,
      code: 'date',
    });
  });

  it('decision: only with a result, stored trimmed together', () => {
    expect(checkDecision(' 3 предзаказа ', 'pivot')).toEqual({
      ok: true,
      value: { result: '3 предзаказа', decision: 'pivot' },
    });
    expect(checkDecision('   ', 'close')).toEqual({ ok: false, code: 'result_required' });
    expect(checkDecision('x', 'stop')).toEqual({ ok: false, code: 'decision' });
  });

  it('criterion: trimmed text or none, a real date or none', () => {
    expect(checkKillCriterion(' 10 клиентов ', '2026-06-01')).toEqual({
      ok: true,
      value: { kill_criteria: '10 клиентов', kill_date: '2026-06-01' },
    });
    expect(checkKillCriterion('', '')).toEqual({
      ok: true,
      value: { kill_criteria: null, kill_date: null },
    });
    expect(checkKillCriterion('x', '2026-06-31')).toEqual({ ok: false, code: 'date' });
  });
});
