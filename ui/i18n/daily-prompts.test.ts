import { describe, expect, it } from 'vitest';
import { LANGUAGES } from '@core/format/language';
import { DAILY_PROMPTS, dayNumberOf, pickPrompt } from './daily-prompts';

describe('daily prompts', () => {
  it.each(LANGUAGES)('%s has sixty distinct questions', (language) => {
    const list = DAILY_PROMPTS[language] ?? [];
    expect(list).toHaveLength(60);
    expect(new Set(list).size).toBe(60);
    for (const prompt of list) expect(prompt.trim()).toMatch(/\?$/);
  });

  it.each([
    ['1970-01-01', 0],
    ['1970-01-02', 1],
    ['2026-03-10', 20522],
    ['1969-12-31', -1],
  ])('day number of %s is %d', (date, expected) => {
    expect(dayNumberOf(date)).toBe(expected);
  });

  it.each([
    [0, 0, 'За что вы сегодня благодарны?'],
    [1, 0, 'Что сегодня получилось хорошо?'],
    [59, 0, 'Каким вы хотите проснуться завтра?'],
    [60, 0, 'За что вы сегодня благодарны?'],
    [58, 1, 'Каким вы хотите проснуться завтра?'],
    [59, 1, 'За что вы сегодня благодарны?'],
    [-1, 0, 'Каким вы хотите проснуться завтра?'],
    [-61, 0, 'Каким вы хотите проснуться завтра?'],
  ])('day %d with offset %d asks %j', (day, offset, expected) => {
    expect(pickPrompt(day, offset, 'ru')).toBe(expected);
  });

  it('asks the same question in every language on the same day', () => {
    expect(pickPrompt(120, 0, 'en')).toBe('What are you grateful for today?');
    expect(pickPrompt(121, 0, 'de')).toBe('Was ist heute gut gelaufen?');
    expect(pickPrompt(119, 0, 'pl')).toBe('Z jakim nastawieniem chcesz się jutro obudzić?');
  });
});
