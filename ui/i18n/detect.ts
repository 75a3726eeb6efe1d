import type { Language } from '@core/format/language';

const RUSSIAN_ZONES = new Set([
  ...[
    'Moscow',
    'Kaliningrad',
    'Samara',
    'Volgograd',
    'Saratov',
    'Ulyanovsk',
    'Astrakhan',
    'Kirov',
    'Simferopol',
  ].map((city) => `Europe/${city}`),
  ...[
    'Yekaterinburg',
    'Omsk',
    'Novosibirsk',
    'Barnaul',
    'Tomsk',
    'Novokuznetsk',
    'Krasnoyarsk',
    'Irkutsk',
    'Chita',
    'Yakutsk',
    'Khandyga',
    'Vladivostok',
    'Ust-Nera',
    'Magadan',
    'Sakhalin',
    'Srednekolymsk',
    'Kamchatka',
    'Anadyr',
  ].map((city) => `Asia/${city}`),
]);

const KAZAKH_ZONES = new Set(
  ['Almaty', 'Qostanay', 'Aqtobe', 'Aqtau', 'Atyrau', 'Oral', 'Qyzylorda'].map(
    (city) => `Asia/${city}`,
  ),
);

/** The country a time zone points to, for the few countries that decide the language. */
export function countryFromTimeZone(timeZone: string | null | undefined): string | undefined {
  if (!timeZone) return undefined;
  if (timeZone === 'Europe/Minsk') return 'BY';
  if (timeZone === 'Europe/Warsaw') return 'PL';
  if (timeZone === 'Europe/Berlin' || timeZone === 'Europe/Busingen') return 'DE';
  if (KAZAKH_ZONES.has(timeZone)) return 'KZ';
  if (RUSSIAN_ZONES.has(timeZone)) return 'RU';
  return undefined;
}

/** Country rule: RU, BY and KZ read Russian, PL Polish, DE German, anything else English. */
export function languageForCountry(country: string): Language {
  switch (country.trim().toUpperCase()) {
    case 'RU':
    case 'BY':
    case 'KZ':
      return 'ru';
    case 'PL':
      return 'pl';
    case 'DE':
      return 'de';
    default:
      return 'en';
  }
}

const SYSTEM_LANGUAGE_PREFIXES: Readonly<Record<string, Language>> = {
  ru: 'ru',
  be: 'ru',
  pl: 'pl',
  de: 'de',
  en: 'en',
};

/** The language for a first start: the zone's country first, then the system languages, else English. */
export function detectLanguage(
  systemLanguages: readonly string[],
  timeZone: string | null | undefined,
): Language {
  const country = countryFromTimeZone(timeZone);
  if (country) return languageForCountry(country);
  for (const tag of systemLanguages) {
    const language = SYSTEM_LANGUAGE_PREFIXES[tag.slice(0, 2).toLowerCase()];
    if (language) return language;
  }
  return 'en';
}
