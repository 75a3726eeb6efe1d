import { describe, expect, it } from 'vitest';
import {
  parseQuickAdd,
  quickAddWordsFromLists,
  RUSSIAN_QUICK_ADD_WORDS,
  type QuickAddResult,
} from '@core/tasks';
import type { Language } from '../../i18n';
import { texts } from './texts';
import { quickAddWords } from './words';

// 2026-03-10 is a Tuesday; 2026-03-13 a Friday.
const TUE = '2026-03-10';
const FRI = '2026-03-13';

describe('quick-add words of the interface languages', () => {
  it('keeps the Russian texts equal to the table the parser reads, and adds none for Russian', () => {
    expect(quickAddWordsFromLists(texts.ru.tasks.words)).toEqual(RUSSIAN_QUICK_ADD_WORDS);
    expect(quickAddWords('ru')).toBeNull();
  });

  it.each<[Language, string, Partial<QuickAddResult>]>([
    [
      'en',
      'Call mom tomorrow at 15:00 !2',
      { title: 'Call mom', due_date: '2026-03-11', due_time: '15:00', priority: 2 },
    ],
    ['en', 'report on Friday', { title: 'Report', due_date: FRI }],
    ['en', 'report fri', { title: 'Report', due_date: FRI }],
    ['en', 'report Tuesday', { title: 'Report', due_date: '2026-03-17' }],
    ['en', 'gym the day after tomorrow', { title: 'Gym', due_date: '2026-03-12' }],
    ['en', 'gym day after tomorrow', { title: 'Gym', due_date: '2026-03-12' }],
    ['en', 'tonight', { title: '', due_date: TUE }],
    ['en', 'buy sun cream', { title: 'Buy sun cream', due_date: null }],
    [
      'pl',
      'Zadzwonić do mamy jutro o 15:00',
      { title: 'Zadzwonić do mamy', due_date: '2026-03-11', due_time: '15:00' },
    ],
    ['pl', 'raport w piątek', { title: 'Raport', due_date: FRI }],
    ['pl', 'raport we środę', { title: 'Raport', due_date: '2026-03-11' }],
    ['pl', 'raport w pt', { title: 'Raport', due_date: FRI }],
    ['pl', 'Dziś zakupy', { title: 'Zakupy', due_date: TUE }],
    ['pl', 'dzisiaj albo pojutrze', { title: 'Albo', due_date: '2026-03-12' }],
    [
      'de',
      'Mama anrufen morgen um 15:00',
      { title: 'Mama anrufen', due_date: '2026-03-11', due_time: '15:00' },
    ],
    ['de', 'Bericht am Freitag', { title: 'Bericht', due_date: FRI }],
    ['de', 'Bericht Fr', { title: 'Bericht', due_date: FRI }],
    ['de', 'Übermorgen Sport', { title: 'Sport', due_date: '2026-03-12' }],
    ['de', 'so bald wie möglich', { title: 'So bald wie möglich', due_date: null }],
    // Russian words keep their meaning and win.
    ['en', 'завтра today', { title: 'Today', due_date: '2026-03-11' }],
    ['pl', 'завтра dziś', { title: 'Dziś', due_date: '2026-03-11' }],
    ['de', 'heute в 9:00', { title: '', due_date: TUE, due_time: '09:00' }],
  ])('%s: %s', (language, text, expected) => {
    expect(parseQuickAdd(text, TUE, quickAddWords(language))).toMatchObject(expected);
  });

  it('never changes the result of a Russian line', () => {
    const lines = [
      'Позвонить маме завтра в 15:00 !2',
      'отчёт в пятницу',
      'во вторник созвон в 9:05',
      'сегодня завтра послезавтра',
      'встреча 25.11 в ср',
      'пн вт ср чт пт сб вс',
      '31.02 оплатить',
      'до обеда на почту в банк',
    ];
    for (const language of ['en', 'pl', 'de'] as const) {
      for (const line of lines) {
        expect(parseQuickAdd(line, TUE, quickAddWords(language)), `${language}: ${line}`).toEqual(
          parseQuickAdd(line, TUE),
        );
      }
    }
  });
});
