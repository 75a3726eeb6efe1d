// Language data of the quick-add parser. The Russian words are part of the parser and always
// read; the words of the other interface languages live in the tasks section's texts and are
// handed in as plain lists (see `quickAddWordsFromLists`).
// Every word is lower case; a phrase is words separated by single spaces.

export interface QuickAddWords {
  /** Words meaning today. */
  today: readonly string[];
  /** Words meaning the day after tomorrow. */
  dayAfterTomorrow: readonly string[];
  /** Words meaning tomorrow. */
  tomorrow: readonly string[];
  /** Every form of each weekday name, Monday first (seven lists). */
  weekdays: readonly (readonly string[])[];
  /** Words that go directly before a weekday name and are cut out with it. */
  weekdayPrepositions: readonly string[];
  /** Words that go directly before a time and are cut out with it. */
  timePrepositions: readonly string[];
}

export const RUSSIAN_QUICK_ADD_WORDS: QuickAddWords = Object.freeze({
  today: ['сегодня'],
  dayAfterTomorrow: ['послезавтра'],
  tomorrow: ['завтра'],
  weekdays: [
    ['понедельник', 'пн'],
    ['вторник', 'вт'],
    ['среду', 'среда', 'ср'],
    ['четверг', 'чт'],
    ['пятницу', 'пятница', 'пт'],
    ['субботу', 'суббота', 'сб'],
    ['воскресенье', 'вс'],
  ],
  weekdayPrepositions: ['в', 'во'],
  timePrepositions: ['в'],
});

/** The word lists as a translator writes them: each a comma-separated list of words or phrases. */
export interface QuickAddWordLists {
  today: string;
  dayAfterTomorrow: string;
  tomorrow: string;
  mon: string;
  tue: string;
  wed: string;
  thu: string;
  fri: string;
  sat: string;
  sun: string;
  beforeWeekday: string;
  beforeTime: string;
}

function list(text: string): string[] {
  return text
    .split(',')
    .map((w) => w.trim().replace(/\s+/gu, ' ').toLowerCase())
    .filter((w) => w.length > 0);
}

/** The parser's table from the lists: trimmed, lower-cased, blanks dropped. */
export function quickAddWordsFromLists(lists: QuickAddWordLists): QuickAddWords {
  return {
    today: list(lists.today),
    dayAfterTomorrow: list(lists.dayAfterTomorrow),
    tomorrow: list(lists.tomorrow),
    weekdays: [lists.mon, lists.tue, lists.wed, lists.thu, lists.fri, lists.sat, lists.sun].map(
      list,
    ),
    weekdayPrepositions: list(lists.beforeWeekday),
    timePrepositions: list(lists.beforeTime),
  };
}
