// Count forms of texts with a number, chosen by `Intl.PluralRules` of the language. They live
// apart from the dictionaries, whose keys are fixed by the product's text tables: a key listed
// here has its forms, and the dictionary text stays as the form of a language not listed.

import { localeTagOf, type Language } from '@core/format/language';
import { currentLanguage, fillPlaceholders, translateIn } from './translate';
import type { TranslationKey, TranslationParams } from './types';

type PluralForms = Readonly<Partial<Record<Intl.LDMLPluralRule, string>> & { other: string }>;

const FORMS: Readonly<Record<Language, Partial<Record<TranslationKey, PluralForms>>>> = {
  ru: {
    'habits.timesLabel': {
      one: '{n} раз в неделю',
      few: '{n} раза в неделю',
      many: '{n} раз в неделю',
      other: '{n} раза в неделю',
    },
    // After «из» the word agrees with the total: «из 1 события», «из 5 событий».
    'daySummary.events': {
      one: 'Что сделано: {done} из {total} события',
      other: 'Что сделано: {done} из {total} событий',
    },
    // After «короче» and «до» the word is genitive: «1 символа», «2 символов», «21 цели».
    'data.passwordShort': {
      one: 'Не короче {n} символа',
      few: 'Не короче {n} символов',
      many: 'Не короче {n} символов',
      other: 'Не короче {n} символа',
    },
    'devsync.tooShort': {
      one: 'Пароль короче {n} символа',
      few: 'Пароль короче {n} символов',
      many: 'Пароль короче {n} символов',
      other: 'Пароль короче {n} символа',
    },
    'devsync.passwordHint': {
      one: 'Не короче {n} символа. Запишите пароль: без него новое устройство не подключить.',
      few: 'Не короче {n} символов. Запишите пароль: без него новое устройство не подключить.',
      many: 'Не короче {n} символов. Запишите пароль: без него новое устройство не подключить.',
      other: 'Не короче {n} символа. Запишите пароль: без него новое устройство не подключить.',
    },
    'goals.review.newHint': {
      one: 'До {limit} цели. Подсказка — цели квартала:',
      few: 'До {limit} целей. Подсказка — цели квартала:',
      many: 'До {limit} целей. Подсказка — цели квартала:',
      other: 'До {limit} цели. Подсказка — цели квартала:',
    },
    'support.days': { one: '{n} день', few: '{n} дня', many: '{n} дней', other: '{n} дня' },
    'support.linksEmpty': {
      one: 'Пока мало данных: отмечайте настроение и теги — связи появятся, когда наберётся хотя бы {n} день с тегом.',
      few: 'Пока мало данных: отмечайте настроение и теги — связи появятся, когда наберётся хотя бы {n} дня с тегом.',
      many: 'Пока мало данных: отмечайте настроение и теги — связи появятся, когда наберётся хотя бы {n} дней с тегом.',
      other:
        'Пока мало данных: отмечайте настроение и теги — связи появятся, когда наберётся хотя бы {n} дня с тегом.',
    },
  },
  en: {
    'habits.timesLabel': { one: '{n} time a week', other: '{n} times a week' },
    'daySummary.events': {
      one: 'Done: {done} of {total} event',
      other: 'Done: {done} of {total} events',
    },
    'stats.workouts': { one: '{n} workout', other: '{n} workouts' },
    'habits.streakDays': { one: '{n} day', other: '{n} days' },
    'habits.streakWeeks': { one: '{n} week', other: '{n} weeks' },
    'journals.streak': { one: 'Streak: {n} day', other: 'Streak: {n} days' },
    'support.linkDays': { one: '{n} day', other: '{n} days' },
    'support.chat.messages': { one: '{n} message', other: '{n} messages' },
    'health.charts.months': { one: '{n} month', other: '{n} months' },
    'finance.recurring.remindShort': { one: '{n} day before', other: '{n} days before' },
    'bot.habitN': { one: '{title} · {n} day in a row', other: '{title} · {n} days in a row' },
    'data.passwordShort': { one: 'At least {n} character', other: 'At least {n} characters' },
    'devsync.tooShort': {
      one: 'Password shorter than {n} character',
      other: 'Password shorter than {n} characters',
    },
    'devsync.passwordHint': {
      one: 'At least {n} character. Write the password down: without it a new device cannot be connected.',
      other:
        'At least {n} characters. Write the password down: without it a new device cannot be connected.',
    },
    'goals.review.newHint': {
      one: 'Up to {limit} goal. Hint — the quarter’s goals:',
      other: 'Up to {limit} goals. Hint — the quarter’s goals:',
    },
    'support.days': { one: '{n} day', other: '{n} days' },
    'support.linksEmpty': {
      one: 'Not enough data yet: note your mood and tags — links appear once there are at least {n} day with a tag.',
      other:
        'Not enough data yet: note your mood and tags — links appear once there are at least {n} days with a tag.',
    },
    'morning.focusLimit': {
      one: 'No more than {n} main task',
      other: 'No more than {n} main tasks',
    },
  },
  pl: {
    'habits.timesLabel': { one: '{n} raz w tygodniu', other: '{n} razy w tygodniu' },
    'daySummary.events': {
      one: 'Zrobione: {done} z {total} wydarzenia',
      other: 'Zrobione: {done} z {total} wydarzeń',
    },
    // "other" is the form for fractions («1,5 dnia»); whole counts are one, few or many.
    'stats.workouts': {
      one: '{n} trening',
      few: '{n} treningi',
      many: '{n} treningów',
      other: '{n} treningu',
    },
    'habits.streakDays': { one: '{n} dzień', few: '{n} dni', many: '{n} dni', other: '{n} dnia' },
    'habits.streakWeeks': {
      one: '{n} tydzień',
      few: '{n} tygodnie',
      many: '{n} tygodni',
      other: '{n} tygodnia',
    },
    'journals.streak': {
      one: 'Seria: {n} dzień',
      few: 'Seria: {n} dni',
      many: 'Seria: {n} dni',
      other: 'Seria: {n} dnia',
    },
    'support.linkDays': { one: '{n} dzień', few: '{n} dni', many: '{n} dni', other: '{n} dnia' },
    'support.chat.messages': {
      one: '{n} wiadomość',
      few: '{n} wiadomości',
      many: '{n} wiadomości',
      other: '{n} wiadomości',
    },
    'health.charts.months': {
      one: '{n} miesiąc',
      few: '{n} miesiące',
      many: '{n} miesięcy',
      other: '{n} miesiąca',
    },
    'finance.recurring.remindShort': {
      one: '{n} dzień wcześniej',
      few: '{n} dni wcześniej',
      many: '{n} dni wcześniej',
      other: '{n} dnia wcześniej',
    },
    'bot.habitN': {
      one: '{title} · {n} dzień z rzędu',
      few: '{title} · {n} dni z rzędu',
      many: '{title} · {n} dni z rzędu',
      other: '{title} · {n} dnia z rzędu',
    },
    'data.passwordShort': {
      one: 'Co najmniej {n} znak',
      few: 'Co najmniej {n} znaki',
      many: 'Co najmniej {n} znaków',
      other: 'Co najmniej {n} znaku',
    },
    'devsync.tooShort': {
      one: 'Hasło krótsze niż {n} znak',
      few: 'Hasło krótsze niż {n} znaki',
      many: 'Hasło krótsze niż {n} znaków',
      other: 'Hasło krótsze niż {n} znaku',
    },
    'devsync.passwordHint': {
      one: 'Co najmniej {n} znak. Zapisz hasło: bez niego nie podłączysz nowego urządzenia.',
      few: 'Co najmniej {n} znaki. Zapisz hasło: bez niego nie podłączysz nowego urządzenia.',
      many: 'Co najmniej {n} znaków. Zapisz hasło: bez niego nie podłączysz nowego urządzenia.',
      other: 'Co najmniej {n} znaku. Zapisz hasło: bez niego nie podłączysz nowego urządzenia.',
    },
    // After «do» the word is genitive: «do 1 celu», «do 5 celów».
    'goals.review.newHint': {
      one: 'Do {limit} celu. Podpowiedź — cele kwartału:',
      few: 'Do {limit} celów. Podpowiedź — cele kwartału:',
      many: 'Do {limit} celów. Podpowiedź — cele kwartału:',
      other: 'Do {limit} celu. Podpowiedź — cele kwartału:',
    },
    'support.days': { one: '{n} dzień', few: '{n} dni', many: '{n} dni', other: '{n} dnia' },
    'support.linksEmpty': {
      one: 'Na razie za mało danych: zaznaczaj nastrój i tagi — związki pojawią się, gdy zbierze się co najmniej {n} dzień z tagiem.',
      few: 'Na razie za mało danych: zaznaczaj nastrój i tagi — związki pojawią się, gdy zbierze się co najmniej {n} dni z tagiem.',
      many: 'Na razie za mało danych: zaznaczaj nastrój i tagi — związki pojawią się, gdy zbierze się co najmniej {n} dni z tagiem.',
      other:
        'Na razie za mało danych: zaznaczaj nastrój i tagi — związki pojawią się, gdy zbierze się co najmniej {n} dnia z tagiem.',
    },
  },
  de: {
    'daySummary.events': {
      one: 'Erledigt: {done} von {total} Termin',
      other: 'Erledigt: {done} von {total} Terminen',
    },
    'stats.workouts': { one: '{n} Training', other: '{n} Trainings' },
    'habits.streakDays': { one: '{n} Tag', other: '{n} Tage' },
    'habits.streakWeeks': { one: '{n} Woche', other: '{n} Wochen' },
    'journals.streak': { one: 'Serie: {n} Tag', other: 'Serie: {n} Tage' },
    'support.linkDays': { one: '{n} Tag', other: '{n} Tage' },
    'support.chat.messages': { one: '{n} Nachricht', other: '{n} Nachrichten' },
    'health.charts.months': { one: '{n} Monat', other: '{n} Monate' },
    'finance.recurring.remindShort': { one: '{n} Tag vorher', other: '{n} Tage vorher' },
    'bot.habitN': { one: '{title} · {n} Tag in Folge', other: '{title} · {n} Tage in Folge' },
    'goals.review.newHint': {
      one: 'Bis zu {limit} Ziel. Tipp — die Quartalsziele:',
      other: 'Bis zu {limit} Ziele. Tipp — die Quartalsziele:',
    },
    'support.days': { one: '{n} Tag', other: '{n} Tage' },
    'support.linksEmpty': {
      one: 'Noch zu wenige Daten: Halte Stimmung und Schlagwörter fest — Zusammenhänge erscheinen, sobald es mindestens {n} Tag mit einem Schlagwort gibt.',
      other:
        'Noch zu wenige Daten: Halte Stimmung und Schlagwörter fest — Zusammenhänge erscheinen, sobald es mindestens {n} Tage mit einem Schlagwort gibt.',
    },
    'morning.focusLimit': {
      one: 'Höchstens {n} wichtigste Aufgabe',
      other: 'Höchstens {n} wichtigste Aufgaben',
    },
  },
};

const rules = new Map<Language, Intl.PluralRules>();

function pluralRule(language: Language, count: number): Intl.LDMLPluralRule {
  let rule = rules.get(language);
  if (!rule) {
    rule = new Intl.PluralRules(localeTagOf(language));
    rules.set(language, rule);
  }
  return rule.select(count);
}

/**
 * The text of `key` for `count` in `language`: the form the language's plural rule picks, or
 * the dictionary text when the key has no forms there. `{n}` is the count unless given.
 */
export function pluralIn(
  language: Language,
  key: TranslationKey,
  count: number,
  params?: TranslationParams,
): string {
  const filled = { n: count, ...params };
  const forms = FORMS[language][key];
  if (!forms) return translateIn(language, key, filled);
  return fillPlaceholders(forms[pluralRule(language, count)] ?? forms.other, filled);
}

/** `pluralIn` in the interface language, for code outside React. */
export function plural(key: TranslationKey, count: number, params?: TranslationParams): string {
  return pluralIn(currentLanguage(), key, count, params);
}

/** Every key with forms in some language (for the tests' checks against the dictionaries). */
export function pluralKeys(): { language: Language; key: TranslationKey; forms: PluralForms }[] {
  return (Object.keys(FORMS) as Language[]).flatMap((language) =>
    Object.entries(FORMS[language]).map(([key, forms]) => ({
      language,
      key: key as TranslationKey,
      forms: forms as PluralForms,
    })),
  );
}
