import { describe, expect, it } from 'vitest';
import type { Language } from '../format/language';
import { parseQuickAdd, quickAddTask, type QuickAddResult } from './quick-add';
import { QUICK_ADD_WORDS } from './quick-add-words';

// 2026-03-10 is a Tuesday; 2026-03-13 a Friday.
const TUE = '2026-03-10';
const FRI = '2026-03-13';

type Case = [text: string, today: string, expected: Partial<QuickAddResult>];

const RUSSIAN_CASES: Case[] = [
  [
    'Позвонить маме завтра в 15:00 !2',
    TUE,
    { title: 'Позвонить маме', due_date: '2026-03-11', due_time: '15:00', priority: 2 },
  ],
  // Priority runs.
  ['купить хлеб !', TUE, { title: 'Купить хлеб', priority: 2 }],
  ['!!!', TUE, { title: '', priority: 3 }],
  ['!1 отчёт', TUE, { title: 'Отчёт', priority: 1 }],
  ['!!2 отчёт', TUE, { title: 'Отчёт', priority: 2 }],
  ['!! отчёт', TUE, { title: 'Отчёт', priority: 3 }],
  ['! отчёт !!!', TUE, { title: 'Отчёт !!!', priority: 2 }],
  ['отчёт !4', TUE, { title: 'Отчёт !4', priority: 0 }],
  ['ура!! отчёт', TUE, { title: 'Ура!! отчёт', priority: 0 }],
  ['!!!! отчёт', TUE, { title: '!!!! отчёт', priority: 0 }],
  // Times.
  ['созвон в 9:05', TUE, { title: 'Созвон', due_date: TUE, due_time: '09:05' }],
  ['созвон 23:59', TUE, { title: 'Созвон', due_date: TUE, due_time: '23:59' }],
  ['В 7:30 зарядка', TUE, { title: 'Зарядка', due_date: TUE, due_time: '07:30' }],
  ['сон в 24:00', TUE, { title: 'Сон в 24:00', due_date: null, due_time: null }],
  ['сон 12:60 потом 13:15', TUE, { title: 'Сон 12:60 потом', due_date: TUE, due_time: '13:15' }],
  ['поезд в 10:00, вагон 5', TUE, { title: 'Поезд в 10:00, вагон 5', due_time: null }],
  ['зайти в банк', TUE, { title: 'Зайти в банк', due_date: null }],
  // Relative day words and their precedence.
  ['сегодня завтра', TUE, { due_date: '2026-03-11', title: '' }],
  ['завтра сегодня', TUE, { due_date: '2026-03-11' }],
  ['послезавтра сегодня', TUE, { due_date: '2026-03-12' }],
  ['завтра или послезавтра', TUE, { due_date: '2026-03-11', title: 'Или' }],
  ['Завтра: отчёт', TUE, { due_date: '2026-03-11', title: ': отчёт' }],
  ['назавтра отчёт', TUE, { due_date: null, title: 'Назавтра отчёт' }],
  // Typed dates.
  ['встреча 25.11', '2026-11-26', { title: 'Встреча', due_date: '2027-11-25' }],
  ['встреча 25.11', '2026-11-25', { title: 'Встреча', due_date: '2026-11-25' }],
  ['завтра 01.01.2030', TUE, { title: '', due_date: '2030-01-01' }],
  ['оплата 5.4', TUE, { title: 'Оплата', due_date: '2026-04-05' }],
  ['старый счёт 10.5.2025', TUE, { title: 'Старый счёт', due_date: '2025-05-10' }],
  ['версия 1.2.3', TUE, { title: 'Версия 1.2.3', due_date: null }],
  ['в пятницу 25.11', TUE, { title: 'В пятницу', due_date: '2026-11-25' }],
  // Impossible dates stay text and set nothing (the next real one still counts).
  ['31.02 оплатить', TUE, { title: '31.02 оплатить', due_date: null }],
  ['завтра 31.02', TUE, { title: '31.02', due_date: '2026-03-11' }],
  ['отчёт 15.13', TUE, { title: 'Отчёт 15.13', due_date: null }],
  ['отчёт 00.05', TUE, { title: 'Отчёт 00.05', due_date: null }],
  ['31.04 или 01.05', TUE, { title: '31.04 или', due_date: '2026-05-01' }],
  ['31.02 в пятницу', TUE, { title: '31.02', due_date: FRI }],
  // 29 February: the next one that exists.
  ['налог 29.02', '2027-01-10', { title: 'Налог', due_date: '2028-02-29' }],
  ['налог 29.02', '2026-03-01', { title: 'Налог 29.02', due_date: null }],
  ['налог 29.02.2027', TUE, { title: 'Налог 29.02.2027', due_date: null }],
  // Weekdays.
  ['отчёт в пятницу', FRI, { title: 'Отчёт', due_date: '2026-03-20' }],
  ['отчёт в пятницу', TUE, { title: 'Отчёт', due_date: FRI }],
  ['во вторник', TUE, { title: '', due_date: '2026-03-17' }],
  ['сдать в СРЕДУ', TUE, { title: 'Сдать', due_date: '2026-03-11' }],
  ['пн отчёт', TUE, { title: 'Отчёт', due_date: '2026-03-16' }],
  ['вс', '2026-03-15', { due_date: '2026-03-22' }],
  ['в ср или в пт', TUE, { title: 'Или в пт', due_date: '2026-03-11' }],
  ['обед 12:30 пт', TUE, { title: 'Обед', due_date: FRI, due_time: '12:30' }],
  ['завтра в пятницу', TUE, { title: 'В пятницу', due_date: '2026-03-11' }],
  ['пятницу,', TUE, { title: 'Пятницу,', due_date: null }],
  // Title clean-up.
  ['  много   пробелов\tв тексте  ', TUE, { title: 'Много пробелов в тексте' }],
  ['ёлка', TUE, { title: 'Ёлка' }],
];

describe('parseQuickAdd', () => {
  it.each(RUSSIAN_CASES)('%s (on %s)', (text, today, expected) => {
    const defaults = { due_date: null, due_time: null, priority: 0 };
    const result = parseQuickAdd(text, today);
    expect(result).toMatchObject({ ...defaults, ...expected });
  });

  it('never changes a Russian result, whichever language is added', () => {
    for (const [text, today] of RUSSIAN_CASES) {
      const russian = parseQuickAdd(text, today);
      for (const words of Object.values(QUICK_ADD_WORDS)) {
        expect(parseQuickAdd(text, today, words), text).toEqual(russian);
      }
    }
  });
});

describe('parseQuickAdd with the words of another language', () => {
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
    ['en', 'today or the day after tomorrow', { title: 'Or', due_date: '2026-03-12' }],
    ['en', 'tomorrow or the day after tomorrow', { title: 'Or', due_date: '2026-03-11' }],
    ['en', 'tonight', { title: '', due_date: TUE }],
    ['en', 'buy sun cream', { title: 'Buy sun cream', due_date: null }],
    ['en', 'on sunday 25.11', { title: 'On sunday', due_date: '2026-11-25' }],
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
    ['de', 'heute', { title: '', due_date: TUE }],
    ['de', 'so bald wie möglich', { title: 'So bald wie möglich', due_date: null }],
    // Russian words keep their meaning and win.
    ['en', 'завтра today', { title: 'Today', due_date: '2026-03-11' }],
    ['en', 'в пятницу sunday', { title: 'Sunday', due_date: FRI }],
    ['de', 'heute в 9:00', { title: '', due_date: TUE, due_time: '09:00' }],
  ])('%s: %s', (language, text, expected) => {
    expect(parseQuickAdd(text, TUE, QUICK_ADD_WORDS[language])).toMatchObject(expected);
  });

  it('understands no other language without its table', () => {
    expect(parseQuickAdd('report tomorrow at 15:00', TUE)).toEqual({
      title: 'Report tomorrow at',
      due_date: TUE,
      due_time: '15:00',
      priority: 0,
    });
  });
});

describe('quickAddTask', () => {
  it.each<[string, string, Parameters<typeof quickAddTask>[2], Partial<QuickAddResult>]>([
    [
      'parsed fields without explicit ones',
      'отчёт завтра в 10:00 !3',
      {},
      { title: 'Отчёт', due_date: '2026-03-11', due_time: '10:00', priority: 3 },
    ],
    [
      'explicit fields win',
      'отчёт завтра в 10:00 !3',
      { due_date: '2026-04-01', due_time: '08:00', priority: 0 },
      { title: 'Отчёт', due_date: '2026-04-01', due_time: '08:00', priority: 0 },
    ],
    [
      'an explicit date keeps the parsed time',
      'отчёт в 10:00',
      { due_date: '2026-04-01' },
      { due_date: '2026-04-01', due_time: '10:00' },
    ],
    [
      'an explicit time without any date is dropped',
      'отчёт',
      { due_time: '08:00' },
      { due_date: null, due_time: null },
    ],
    [
      'null and empty explicit fields leave the parsed ones',
      'отчёт пятница !1',
      { due_date: null, due_time: '', priority: null },
      { due_date: FRI, priority: 1 },
    ],
    ['an empty parsed title keeps the raw text', '  завтра !2  ', {}, { title: 'завтра !2' }],
  ])('%s', (_what, text, explicit, expected) => {
    expect(quickAddTask(text, TUE, explicit)).toMatchObject(expected);
  });

  it('links only an explicit goal and area and never a note', () => {
    expect(quickAddTask('x', TUE)).toMatchObject({ goal_id: null, area: null, note: null });
    expect(quickAddTask('x', TUE, { goal_id: 'g1', area: 'health' })).toMatchObject({
      goal_id: 'g1',
      area: 'health',
    });
  });
});
