// Interface languages in picker order; Russian is the default and the fallback.
export const LANGUAGES = ['ru', 'en', 'pl', 'de'] as const;
export type Language = (typeof LANGUAGES)[number];
export const DEFAULT_LANGUAGE: Language = 'ru';

const LOCALE_TAGS: Record<Language, string> = {
  ru: 'ru-RU',
  en: 'en-GB',
  pl: 'pl-PL',
  de: 'de-DE',
};

export function isLanguage(value: unknown): value is Language {
  return typeof value === 'string' && (LANGUAGES as readonly string[]).includes(value);
}

/** The formatting locale of an interface language. */
export function localeTagOf(language: Language): string {
  return LOCALE_TAGS[language];
}
