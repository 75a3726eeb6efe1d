import { describe, expect, it } from 'vitest';
import { applyBotMoneyEntry, type BotMoneyEntry } from './bot';
import { defaultCategoryRows } from './testing';

const ctx = { ref: 'inbox-1', date: '2025-03-05', mainCurrency: 'RUB' as const };

describe('applyBotMoneyEntry', () => {
  it.each<[string, BotMoneyEntry, unknown]>([
    [
      'expense by keyword',
      { kind: 'expense', amount: '350', comment: 'такси домой' },
      { kind: 'expense', category: 'Транспорт', amountMinor: 35000, currency: 'RUB' },
    ],
    [
      'no usable word → Прочее',
      { kind: 'expense', amount: '12,5', currency: 'EUR', comment: 'ну вот' },
      { kind: 'expense', category: 'Прочее', amountMinor: 1250, currency: 'EUR' },
    ],
    [
      'income without comment',
      { kind: 'income', amount: '1 000', currency: null },
      { kind: 'income', category: 'Прочее', amountMinor: 100000, currency: 'RUB' },
    ],
    [
      'income by keyword, unknown currency taken as the main one',
      { kind: 'income', amount: '5', currency: 'XYZ', comment: 'зарплата март' },
      { kind: 'income', category: 'Зарплата', amountMinor: 500, currency: 'RUB' },
    ],
  ])('%s', (_case, entry, expected) => {
    expect(applyBotMoneyEntry(entry, ctx, defaultCategoryRows())).toMatchObject(expected as object);
  });

  it('writes the row with origin bot and the inbox id', () => {
    const r = applyBotMoneyEntry(
      { kind: 'expense', amount: '350', comment: 'такси домой' },
      ctx,
      defaultCategoryRows(),
    );
    expect(r.kind !== 'invalid' && r.row).toEqual({
      kind: 'expense',
      amount_minor: 35000,
      currency: 'RUB',
      date: '2025-03-05',
      category_id: 'def-cat-3',
      account_id: null,
      source: null,
      comment: 'такси домой',
      origin: 'bot',
      origin_ref: 'inbox-1',
    });
  });

  it.each<[string, BotMoneyEntry]>([
    ['zero', { kind: 'expense', amount: '0' }],
    ['negative', { kind: 'expense', amount: '-5' }],
    ['letters', { kind: 'expense', amount: 'много' }],
    ['too many decimals', { kind: 'expense', amount: '1,001' }],
  ])('refuses %s', (_case, entry) => {
    expect(applyBotMoneyEntry(entry, ctx, defaultCategoryRows())).toEqual({ kind: 'invalid' });
  });

  it('refuses when no category of the kind exists', () => {
    const expenseOnly = defaultCategoryRows().filter((c) => c.kind === 'expense');
    expect(applyBotMoneyEntry({ kind: 'income', amount: '5' }, ctx, expenseOnly)).toEqual({
      kind: 'invalid',
    });
  });
});
