import { describe, expect, it } from 'vitest';
import { parseQuickAdd, quickAddTask, type QuickAddResult } from './quick-add';
import { quickAddWordsFromLists, RUSSIAN_QUICK_ADD_WORDS } from './quick-add-words';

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
      for (const words of [OTHER, RUSSIAN_QUICK_ADD_WORDS]) {
        expect(parseQuickAdd(text, today, words), text).toEqual(russian);
      }
    }
  });
});

// A small table of another language; the real ones live in the tasks section's texts and are
// tested there with their own cases.
const OTHER = quickAddWordsFromLists({
  today: 'today, Tonight ',
  dayAfterTomorrow: 'the day after tomorrow,  day   after tomorrow',
  tomorrow: 'tomorrow',
  mon: 'monday',
  tue: 'tuesday',
  wed: 'wednesday',
  thu: 'thursday',
  fri: 'friday, fri',
  sat: 'saturday',
  sun: 'sunday',
  beforeWeekday: 'on',
  beforeTime: 'at',
});

describe('quickAddWordsFromLists', () => {
  it('trims, lower-cases, collapses spaces and drops blanks', () => {
    expect(OTHER.today).toEqual(['today', 'tonight']);
    expect(OTHER.dayAfterTomorrow).toEqual(['the day after tomorrow', 'day after tomorrow']);
    expect(OTHER.weekdays).toHaveLength(7);
    expect(quickAddWordsFromLists({ ...EMPTY_LISTS, fri: ' , Fri,,' }).weekdays[4]).toEqual([
      'fri',
    ]);
  });
});

const EMPTY_LISTS = {
  today: '',
  dayAfterTomorrow: '',
  tomorrow: '',
  mon: '',
  tue: '',
  wed: '',
  thu: '',
  fri: '',
  sat: '',
  sun: '',
  beforeWeekday: '',
  beforeTime: '',
};

describe('parseQuickAdd with the words of another language', () => {
  it.each<[string, Partial<QuickAddResult>]>([
    [
      'Call mom tomorrow at 15:00 !2',
      { title: 'Call mom', due_date: '2026-03-11', due_time: '15:00', priority: 2 },
    ],
    ['report on Friday', { title: 'Report', due_date: FRI }],
    ['report fri', { title: 'Report', due_date: FRI }],
    ['report Tuesday', { title: 'Report', due_date: '2026-03-17' }],
    // Longer phrases first: "day after tomorrow" is not read as "tomorrow".
    ['gym the day after tomorrow', { title: 'Gym', due_date: '2026-03-12' }],
    ['today or the day after tomorrow', { title: 'Or', due_date: '2026-03-12' }],
    ['tomorrow or the day after tomorrow', { title: 'Or', due_date: '2026-03-11' }],
    ['TONIGHT', { title: '', due_date: TUE }],
    ['on sunday 25.11', { title: 'On sunday', due_date: '2026-11-25' }],
    // Russian words keep their meaning and win; the other words then stay in the title.
    ['завтра today', { title: 'Today', due_date: '2026-03-11' }],
    ['в пятницу sunday', { title: 'Sunday', due_date: FRI }],
    ['today в 9:00', { title: '', due_date: TUE, due_time: '09:00' }],
  ])('%s', (text, expected) => {
    expect(parseQuickAdd(text, TUE, OTHER)).toMatchObject(expected);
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
