import { describe, expect, it } from 'vitest';
import { builtinProducts } from '../products/builtin-products';
import { bestNameMatch, foodSynonym, matchScore, nameTokens, tokenStem } from './match';

describe('tokens', () => {
  it.each([
    ['2 куска пиццы с сыром', ['пиццы', 'сыром']],
    ['Гречка, 150 г', ['гречка']],
    ['Кофе 3%', ['кофе']],
    ['Ёлочка-игрушка', ['елочка', 'игрушка']],
    ['а б в', []],
    ['Milk 2.5% fat', ['milk', 'fat']],
  ])('nameTokens(%j)', (text, tokens) => {
    expect(nameTokens(text)).toEqual(tokens);
  });

  it.each([
    ['сыр', 'сыр'],
    ['гречка', 'греч'],
    ['курица', 'кури'],
    ['курицей', 'куриц'],
    ['картофельное', 'картоф'],
  ])('tokenStem(%j) = %j', (token, stem) => {
    expect(tokenStem(token)).toBe(stem);
  });

  it.each([
    ['both ways', 'гречка варёная', 'Гречка варёная', 3],
    ['only the name’s tokens', 'гречка варёная с маслом', 'Гречка', 2],
    ['only the query’s tokens', 'гречка', 'Гречка варёная', 1],
    ['neither', 'борщ', 'Гречка', 0],
    ['no tokens', 'с', 'Гречка', 0],
    ['forms of a word through the stem', 'куриную грудку', 'Куриная грудка', 3],
  ])('matchScore: %s', (_name, query, name, score) => {
    expect(matchScore(query, name)).toBe(score);
  });
});

describe('rewrites', () => {
  it.each([
    ['глазунья из двух яиц', 'яичница'],
    ['жареные яйца', 'яичница'],
    ['яйца всмятку', 'яйцо куриное варёное'],
    ['варёное яичко', 'яйцо куриное варёное'],
    ['картошка фри', 'картофель фри'],
    ['картофельное пюре', 'картофельное пюре'],
    ['картошка пюре', 'картофельное пюре'],
    ['шаверма', 'шаурма с курицей'],
    ['американо', 'кофе чёрный без сахара'],
    ['кофе эспрессо', 'кофе чёрный без сахара'],
    ['кофе с молоком', null],
  ])('%j → %j', (text, rewrite) => {
    expect(foodSynonym(text)).toBe(rewrite);
  });
});

describe('bestNameMatch over the built-in base', () => {
  const best = (text: string, strict = true) =>
    bestNameMatch(text, builtinProducts, (p) => p.name, strict)?.name ?? null;
  it.each([
    ['шаверма through the rewrite (2.5)', 'шаверма', 'Шаурма с курицей'],
    ['глазунья through the rewrite', 'глазунья', 'Яичница'],
    ['an exact name', 'гречка варёная', 'Гречка варёная'],
    [
      'a longer name among equal scores of 2',
      'куриная грудка варёная с рисом',
      'Куриная грудка варёная',
    ],
    ['an unknown food', 'лазанья', null],
  ])('%s', (_name, text, name) => {
    expect(best(text)).toBe(name);
  });

  it('strict mode does not take a one-word name matched only by its own token', () => {
    const candidates = [{ name: 'Борщ' }, { name: 'Хлеб' }];
    expect(bestNameMatch('борщ со сметаной', candidates, (c) => c.name, true)).toBeNull();
    expect(bestNameMatch('борщ со сметаной', candidates, (c) => c.name)?.name).toBe('Борщ');
  });

  it('the first of equal scores wins when not 2', () => {
    const candidates = [{ name: 'Сырники домашние' }, { name: 'Сырники с изюмом' }];
    expect(bestNameMatch('сырники', candidates, (c) => c.name)?.name).toBe('Сырники домашние');
  });
});
