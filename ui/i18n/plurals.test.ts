import { describe, expect, it } from 'vitest';
import { dictionaries } from './dictionaries';
import { pluralIn, pluralKeys } from './plurals';
import { lookupText } from './translate';

const placeholders = (text: string) =>
  [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

describe('texts with a count', () => {
  it.each([
    // language, key, count, other parameters, text
    ['ru', 'habits.timesLabel', 1, {}, '1 раз в неделю'],
    ['ru', 'habits.timesLabel', 3, {}, '3 раза в неделю'],
    ['ru', 'habits.timesLabel', 5, {}, '5 раз в неделю'],
    ['ru', 'habits.timesLabel', 21, {}, '21 раз в неделю'],
    ['en', 'habits.timesLabel', 1, {}, '1 time a week'],
    ['en', 'habits.timesLabel', 7, {}, '7 times a week'],
    ['pl', 'habits.timesLabel', 1, {}, '1 raz w tygodniu'],
    ['pl', 'habits.timesLabel', 2, {}, '2 razy w tygodniu'],
    ['pl', 'habits.timesLabel', 5, {}, '5 razy w tygodniu'],
    // German needs no forms here: the dictionary text serves every count.
    ['de', 'habits.timesLabel', 1, {}, '1-mal pro Woche'],
    ['ru', 'daySummary.events', 1, { done: 0, total: 1 }, 'Что сделано: 0 из 1 события'],
    ['ru', 'daySummary.events', 21, { done: 3, total: 21 }, 'Что сделано: 3 из 21 события'],
    ['ru', 'daySummary.events', 22, { done: 3, total: 22 }, 'Что сделано: 3 из 22 событий'],
    ['ru', 'daySummary.events', 5, { done: 5, total: 5 }, 'Что сделано: 5 из 5 событий'],
    ['en', 'daySummary.events', 1, { done: 1, total: 1 }, 'Done: 1 of 1 event'],
    ['en', 'daySummary.events', 4, { done: 1, total: 4 }, 'Done: 1 of 4 events'],
    ['pl', 'daySummary.events', 1, { done: 0, total: 1 }, 'Zrobione: 0 z 1 wydarzenia'],
    ['pl', 'daySummary.events', 3, { done: 0, total: 3 }, 'Zrobione: 0 z 3 wydarzeń'],
    ['pl', 'daySummary.events', 12, { done: 0, total: 12 }, 'Zrobione: 0 z 12 wydarzeń'],
    ['de', 'daySummary.events', 1, { done: 1, total: 1 }, 'Erledigt: 1 von 1 Termin'],
    ['de', 'daySummary.events', 2, { done: 1, total: 2 }, 'Erledigt: 1 von 2 Terminen'],
    ['en', 'stats.workouts', 1, {}, '1 workout'],
    ['en', 'stats.workouts', 2, {}, '2 workouts'],
    ['de', 'stats.workouts', 1, {}, '1 Training'],
    ['de', 'stats.workouts', 3, {}, '3 Trainings'],
    ['ru', 'stats.workouts', 1, {}, '1 трен.'],
    ['pl', 'stats.workouts', 1, {}, '1 trening'],
    ['pl', 'stats.workouts', 3, {}, '3 treningi'],
    ['pl', 'stats.workouts', 12, {}, '12 treningów'],
    ['pl', 'stats.workouts', 22, {}, '22 treningi'],
    ['en', 'habits.streakDays', 1, {}, '1 day'],
    ['en', 'habits.streakDays', 11, {}, '11 days'],
    ['pl', 'habits.streakDays', 1, {}, '1 dzień'],
    ['pl', 'habits.streakDays', 2, {}, '2 dni'],
    ['de', 'habits.streakDays', 1, {}, '1 Tag'],
    ['de', 'habits.streakDays', 4, {}, '4 Tage'],
    // Russian keeps the abbreviation: it reads right for every count.
    ['ru', 'habits.streakDays', 1, {}, '1 дн.'],
    ['pl', 'habits.streakWeeks', 1, {}, '1 tydzień'],
    ['pl', 'habits.streakWeeks', 4, {}, '4 tygodnie'],
    ['pl', 'habits.streakWeeks', 5, {}, '5 tygodni'],
    ['de', 'habits.streakWeeks', 1, {}, '1 Woche'],
    ['en', 'journals.streak', 1, {}, 'Streak: 1 day'],
    ['de', 'journals.streak', 2, {}, 'Serie: 2 Tage'],
    ['en', 'support.chat.messages', 1, {}, '1 message'],
    ['pl', 'support.chat.messages', 1, {}, '1 wiadomość'],
    ['pl', 'support.chat.messages', 14, {}, '14 wiadomości'],
    ['de', 'support.chat.messages', 1, {}, '1 Nachricht'],
    ['pl', 'health.charts.months', 1, {}, '1 miesiąc'],
    ['pl', 'health.charts.months', 3, {}, '3 miesiące'],
    ['pl', 'health.charts.months', 12, {}, '12 miesięcy'],
    ['en', 'health.charts.months', 6, {}, '6 months'],
    ['de', 'health.charts.months', 1, {}, '1 Monat'],
    ['en', 'finance.recurring.remindShort', 1, {}, '1 day before'],
    ['pl', 'finance.recurring.remindShort', 5, {}, '5 dni wcześniej'],
    ['de', 'finance.recurring.remindShort', 3, {}, '3 Tage vorher'],
    ['pl', 'support.linkDays', 24, {}, '24 dni'],
    ['en', 'bot.habitN', 1, { title: 'Read' }, 'Read · 1 day in a row'],
    ['pl', 'bot.habitN', 3, { title: 'Bieg' }, 'Bieg · 3 dni z rzędu'],
    ['de', 'bot.habitN', 1, { title: 'Lesen' }, 'Lesen · 1 Tag in Folge'],
    ['ru', 'data.passwordShort', 8, {}, 'Не короче 8 символов'],
    ['ru', 'data.passwordShort', 21, {}, 'Не короче 21 символа'],
    ['en', 'data.passwordShort', 1, {}, 'At least 1 character'],
    ['pl', 'data.passwordShort', 8, {}, 'Co najmniej 8 znaków'],
    ['pl', 'data.passwordShort', 3, {}, 'Co najmniej 3 znaki'],
    ['de', 'data.passwordShort', 1, {}, 'Mindestens 1 Zeichen'],
    ['ru', 'devsync.tooShort', 8, {}, 'Пароль короче 8 символов'],
    ['pl', 'devsync.tooShort', 22, {}, 'Hasło krótsze niż 22 znaki'],
    ['ru', 'goals.review.newHint', 5, { limit: 5 }, 'До 5 целей. Подсказка — цели квартала:'],
    ['ru', 'goals.review.newHint', 1, { limit: 1 }, 'До 1 цели. Подсказка — цели квартала:'],
    ['pl', 'goals.review.newHint', 1, { limit: 1 }, 'Do 1 celu. Podpowiedź — cele kwartału:'],
    ['de', 'goals.review.newHint', 1, { limit: 1 }, 'Bis zu 1 Ziel. Tipp — die Quartalsziele:'],
    ['ru', 'support.days', 30, {}, '30 дней'],
    ['ru', 'support.days', 1, {}, '1 день'],
    ['pl', 'support.days', 90, {}, '90 dni'],
    ['en', 'support.days', 1, {}, '1 day'],
    ['en', 'morning.focusLimit', 1, {}, 'No more than 1 main task'],
    ['en', 'morning.focusLimit', 3, {}, 'No more than 3 main tasks'],
    ['de', 'morning.focusLimit', 1, {}, 'Höchstens 1 wichtigste Aufgabe'],
  ] as const)('%s %s %i → %s', (language, key, count, params, text) => {
    expect(pluralIn(language, key, count, params)).toBe(text);
  });

  it('has forms only for texts of the dictionary, with the same placeholders', () => {
    for (const { language, key, forms } of pluralKeys()) {
      const text = lookupText(dictionaries[language], key);
      expect(text, `${language} ${key}`).toBeTypeOf('string');
      for (const form of Object.values(forms)) {
        expect(placeholders(form), `${language} ${key}: ${form}`).toEqual(
          placeholders(String(text)),
        );
      }
    }
  });
});
