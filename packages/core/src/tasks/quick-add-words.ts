// Language data of the quick-add parser: the words for days and weekdays in each interface
// language. Plain data only, so the tables can move into the section's texts unchanged.
// Every word is lower case; a phrase is words separated by single spaces.

import type { Language } from '../format/language';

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

const ru: QuickAddWords = {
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
};

// "sun" is left out: "buy sun cream" must not land on a Sunday.
const en: QuickAddWords = {
  today: ['today', 'tonight'],
  dayAfterTomorrow: ['the day after tomorrow', 'day after tomorrow'],
  tomorrow: ['tomorrow', 'tmrw', 'tmr'],
  weekdays: [
    ['monday', 'mon'],
    ['tuesday', 'tues', 'tue'],
    ['wednesday', 'wed'],
    ['thursday', 'thurs', 'thur', 'thu'],
    ['friday', 'fri'],
    ['saturday', 'sat'],
    ['sunday'],
  ],
  weekdayPrepositions: ['on'],
  timePrepositions: ['at'],
};

// Forms without diacritics too: they are commonly typed that way.
const pl: QuickAddWords = {
  today: ['dziś', 'dzisiaj', 'dzis'],
  dayAfterTomorrow: ['pojutrze'],
  tomorrow: ['jutro'],
  weekdays: [
    ['poniedziałek', 'poniedzialek', 'pon', 'pn'],
    ['wtorek', 'wt'],
    ['środę', 'środa', 'srode', 'sroda', 'śr', 'sr'],
    ['czwartek', 'czw'],
    ['piątek', 'piatek', 'pt'],
    ['sobotę', 'sobota', 'sobote', 'sob', 'sb'],
    ['niedzielę', 'niedziela', 'niedziele', 'niedz', 'nd'],
  ],
  weekdayPrepositions: ['w', 'we'],
  timePrepositions: ['o'],
};

// "so" is left out: "so bald wie möglich" must not land on a Sunday.
const de: QuickAddWords = {
  today: ['heute'],
  dayAfterTomorrow: ['übermorgen', 'uebermorgen'],
  tomorrow: ['morgen'],
  weekdays: [
    ['montag', 'mo'],
    ['dienstag', 'di'],
    ['mittwoch', 'mi'],
    ['donnerstag', 'do'],
    ['freitag', 'fr'],
    ['samstag', 'sonnabend', 'sa'],
    ['sonntag'],
  ],
  weekdayPrepositions: ['am'],
  timePrepositions: ['um'],
};

export const QUICK_ADD_WORDS: Readonly<Record<Language, QuickAddWords>> = Object.freeze({
  ru,
  en,
  pl,
  de,
});
