import { describe, expect, it } from 'vitest';
import { nameWords, normalizeText, wordPrefixMatch } from './text';

describe('normalizeText', () => {
  it.each([
    ['Ёжик в Тумане', 'ежик в тумане'],
    ['ЁЛКА ёлка', 'елка елка'],
    ['  two\t\tspaces \n here  ', 'two spaces here'],
    ['', ''],
    ['   ', ''],
    ['Crème Brûlée', 'crème brûlée'],
  ])('%j → %j', (input, output) => {
    expect(normalizeText(input)).toBe(output);
  });
});

describe('nameWords', () => {
  it.each([
    ['Гречка (варёная)', ['гречка', 'вареная']],
    ['Сыр «Российский», 50%', ['сыр', 'российский', '50%']],
    ['Кофе-латте "Большой"', ['кофе', 'латте', 'большой']],
    ['  ,,-  ', []],
    ['Кока–Кола “Zero”', ['кока', 'кола', 'zero']],
    ['Chleb ‘Razowy’ — żytni', ['chleb', 'razowy', 'żytni']],
  ])('%j → %j', (name, words) => {
    expect(nameWords(name)).toEqual(words);
  });
});

describe('wordPrefixMatch', () => {
  it.each([
    // name, query, matches
    ['Гречка варёная', '', true],
    ['Гречка варёная', '   ', true],
    ['Гречка варёная', 'греч', true],
    ['Гречка варёная', 'вар греч', true],
    ['Гречка варёная', 'ВАРЁН', true],
    ['Гречка варёная', 'варе', true],
    ['Гречка варёная', 'речка', false],
    ['Гречка варёная', 'греч рис', false],
    ['Сыр «Российский»', 'росс', true],
    ['Сыр «Российский»', '«росс', true],
    ['Овсянка (на молоке)', 'молок', true],
    ['Кофе-латте', 'латте', true],
    ['Кофе-латте', 'кофе-л', true],
    // The query is split like the name: hyphens, dashes and quotes of every kind.
    ['Кока-Кола', 'кока-кола', true],
    ['Кока-Кола', 'Кока–Кола', true],
    ['Кока–Кола', 'кока-кола', true],
    ['Кока-Кола', 'кола—кок', true],
    ['Сыр “Российский”', '“росс”', true],
    ['Сыр «Российский»', 'сыр-пармезан', false],
    ['Кока-Кола', ' - ', false],
    ['Бег, утро', 'утро бег', true],
    ['Бег', 'бег бег', true],
    ['', 'a', false],
    ['', '', true],
  ])('%j with query %j → %s', (name, query, expected) => {
    expect(wordPrefixMatch(name, query)).toBe(expected);
  });
});
