import type { Language } from '@core/format/language';
import { currentLanguage } from './translate';

type Translations = Readonly<Record<Exclude<Language, 'ru'>, string>>;

// Records the program creates are stored under these Russian names (so sync, export and
// name matching stay language-independent) and translated only for display.
export const BUILTIN_NAMES: Readonly<Record<string, Translations>> = {
  // finance categories
  Жильё: { en: 'Housing', pl: 'Mieszkanie', de: 'Wohnen' },
  Продукты: { en: 'Groceries', pl: 'Zakupy spożywcze', de: 'Lebensmittel' },
  Кафе: { en: 'Eating out', pl: 'Restauracje', de: 'Auswärts essen' },
  Транспорт: { en: 'Transport', pl: 'Transport', de: 'Verkehr' },
  Связь: { en: 'Phone & internet', pl: 'Telefon i internet', de: 'Telefon & Internet' },
  Здоровье: { en: 'Health', pl: 'Zdrowie', de: 'Gesundheit' },
  Спорт: { en: 'Sport', pl: 'Sport', de: 'Sport' },
  Одежда: { en: 'Clothing', pl: 'Odzież', de: 'Kleidung' },
  Образование: { en: 'Education', pl: 'Edukacja', de: 'Bildung' },
  Развлечения: { en: 'Entertainment', pl: 'Rozrywka', de: 'Unterhaltung' },
  Подарки: { en: 'Gifts', pl: 'Prezenty', de: 'Geschenke' },
  Кредиты: { en: 'Loans', pl: 'Kredyty', de: 'Kredite' },
  Прочее: { en: 'Other', pl: 'Inne', de: 'Sonstiges' },
  Зарплата: { en: 'Salary', pl: 'Wynagrodzenie', de: 'Gehalt' },
  Фриланс: { en: 'Freelance', pl: 'Freelance', de: 'Freiberuflich' },
  Бизнес: { en: 'Business', pl: 'Biznes', de: 'Geschäft' },
  Инвестиции: { en: 'Investments', pl: 'Inwestycje', de: 'Investitionen' },
  // default account and calendar
  Основной: { en: 'Main', pl: 'Główne', de: 'Standard' },
  Личный: { en: 'Personal', pl: 'Osobisty', de: 'Persönlich' },
  // business cost categories
  Закупка: { en: 'Purchasing', pl: 'Zakupy', de: 'Einkauf' },
  Зарплаты: { en: 'Salaries', pl: 'Wynagrodzenia', de: 'Gehälter' },
  Аренда: { en: 'Rent', pl: 'Czynsz', de: 'Miete' },
  Реклама: { en: 'Advertising', pl: 'Reklama', de: 'Werbung' },
  Налоги: { en: 'Taxes', pl: 'Podatki', de: 'Steuern' },
  // activity types
  'Тренировка в зале': { en: 'Gym workout', pl: 'Trening na siłowni', de: 'Training im Studio' },
  'Тренировка дома': { en: 'Home workout', pl: 'Trening w domu', de: 'Training zu Hause' },
  Велосипед: { en: 'Cycling', pl: 'Rower', de: 'Radfahren' },
  Йога: { en: 'Yoga', pl: 'Joga', de: 'Yoga' },
  Бег: { en: 'Running', pl: 'Bieganie', de: 'Laufen' },
  Ходьба: { en: 'Walking', pl: 'Chodzenie', de: 'Gehen' },
  Плавание: { en: 'Swimming', pl: 'Pływanie', de: 'Schwimmen' },
  // diary tags
  спорт: { en: 'sport', pl: 'sport', de: 'Sport' },
  'сон 7+ ч': { en: 'sleep 7+ h', pl: 'sen 7+ h', de: 'Schlaf 7+ h' },
  прогулка: { en: 'walk', pl: 'spacer', de: 'Spaziergang' },
  'встреча с друзьями': {
    en: 'meeting friends',
    pl: 'spotkanie z przyjaciółmi',
    de: 'Treffen mit Freunden',
  },
  'работа над стартапом': {
    en: 'startup work',
    pl: 'praca nad startupem',
    de: 'Arbeit am Startup',
  },
  чтение: { en: 'reading', pl: 'czytanie', de: 'Lesen' },
  алкоголь: { en: 'alcohol', pl: 'alkohol', de: 'Alkohol' },
  тренировка: { en: 'workout', pl: 'trening', de: 'Training' },
  // emotions
  радость: { en: 'joy', pl: 'radość', de: 'Freude' },
  спокойствие: { en: 'calm', pl: 'spokój', de: 'Ruhe' },
  благодарность: { en: 'gratitude', pl: 'wdzięczność', de: 'Dankbarkeit' },
  усталость: { en: 'tiredness', pl: 'zmęczenie', de: 'Müdigkeit' },
  тревога: { en: 'anxiety', pl: 'niepokój', de: 'Angst' },
  грусть: { en: 'sadness', pl: 'smutek', de: 'Traurigkeit' },
  злость: { en: 'anger', pl: 'złość', de: 'Wut' },
  раздражение: { en: 'irritation', pl: 'irytacja', de: 'Gereiztheit' },
  одиночество: { en: 'loneliness', pl: 'samotność', de: 'Einsamkeit' },
  вдохновение: { en: 'inspiration', pl: 'inspiracja', de: 'Inspiration' },
  // default chat title
  Разговор: { en: 'Conversation', pl: 'Rozmowa', de: 'Gespräch' },
  // standard journals
  Отношения: { en: 'Relationships', pl: 'Związek', de: 'Beziehung' },
  Друзья: { en: 'Friends', pl: 'Przyjaciele', de: 'Freunde' },
  Путешествия: { en: 'Travel', pl: 'Podróże', de: 'Reisen' },
};

// Portion names of the built-in products.
export const portionNameTranslations: Readonly<Record<string, Translations>> = {
  банка: { en: 'can', pl: 'puszka', de: 'Dose' },
  баночка: { en: 'jar', pl: 'słoiczek', de: 'Glas' },
  бокал: { en: 'glass', pl: 'kieliszek', de: 'Glas' },
  горсть: { en: 'handful', pl: 'garść', de: 'Handvoll' },
  долька: { en: 'segment', pl: 'cząstka', de: 'Spalte' },
  кусок: { en: 'piece', pl: 'kawałek', de: 'Stück' },
  ломоть: { en: 'slice', pl: 'kromka', de: 'Scheibe' },
  ломтик: { en: 'slice', pl: 'plaster', de: 'Scheibe' },
  'мерная ложка': { en: 'scoop', pl: 'miarka', de: 'Messlöffel' },
  пачка: { en: 'pack', pl: 'opakowanie', de: 'Packung' },
  порция: { en: 'serving', pl: 'porcja', de: 'Portion' },
  ряд: { en: 'row', pl: 'rząd', de: 'Riegel' },
  'ст. л.': { en: 'tbsp', pl: 'łyżka', de: 'EL' },
  стакан: { en: 'glass', pl: 'szklanka', de: 'Glas' },
  тарелка: { en: 'plate', pl: 'talerz', de: 'Teller' },
  'ч. л.': { en: 'tsp', pl: 'łyżeczka', de: 'TL' },
  чашка: { en: 'cup', pl: 'filiżanka', de: 'Tasse' },
  'шт.': { en: 'pc', pl: 'szt.', de: 'Stk.' },
  яйцо: { en: 'egg', pl: 'jajko', de: 'Ei' },
};

function fromTable(
  table: Readonly<Record<string, Translations>>,
  name: string,
  language: Language,
): string {
  if (language === 'ru' || !Object.hasOwn(table, name)) return name;
  return table[name]?.[language] ?? name;
}

/** A built-in name in the interface language; any other name is returned as stored. */
export function builtinName(name: string, language: Language = currentLanguage()): string {
  return fromTable(BUILTIN_NAMES, name, language);
}

/** Copies of the records with each built-in `name` translated; the others are left as they are. */
export function withBuiltinNames<T extends { name: string }>(
  records: readonly T[],
  language: Language = currentLanguage(),
): T[] {
  return records.map((record) => {
    const name = builtinName(record.name, language);
    return name === record.name ? record : { ...record, name };
  });
}

/** A built-in product's portion name in the interface language. */
export function portionName(name: string, language: Language = currentLanguage()): string {
  return fromTable(portionNameTranslations, name, language);
}
