import { describe, expect, it } from 'vitest';
import { countryFromTimeZone, detectLanguage, languageForCountry } from './detect';

describe('countryFromTimeZone', () => {
  it.each([
    ['Europe/Minsk', 'BY'],
    ['Europe/Warsaw', 'PL'],
    ['Europe/Berlin', 'DE'],
    ['Europe/Busingen', 'DE'],
    ['Asia/Almaty', 'KZ'],
    ['Asia/Qyzylorda', 'KZ'],
    ['Asia/Oral', 'KZ'],
    ['Europe/Moscow', 'RU'],
    ['Europe/Simferopol', 'RU'],
    ['Europe/Kirov', 'RU'],
    ['Asia/Yekaterinburg', 'RU'],
    ['Asia/Ust-Nera', 'RU'],
    ['Asia/Anadyr', 'RU'],
    ['Europe/Vienna', undefined],
    ['Asia/Moscow', undefined], // Russian cities only under their own continent
    ['Europe/Yekaterinburg', undefined],
    ['America/New_York', undefined],
    ['europe/warsaw', undefined],
    ['UTC', undefined],
    ['', undefined],
    [undefined, undefined],
  ])('%s → %s', (zone, expected) => {
    expect(countryFromTimeZone(zone)).toBe(expected);
  });
});

describe('country rule', () => {
  it.each([
    ['RU', 'ru'],
    ['by', 'ru'],
    ['Kz', 'ru'],
    ['PL', 'pl'],
    ['de', 'de'],
    [' DE ', 'de'],
    ['US', 'en'],
    ['UA', 'en'],
    ['AT', 'en'],
    ['', 'en'],
  ])('%j → %s', (country, expected) => {
    expect(languageForCountry(country)).toBe(expected);
  });
});

describe('detectLanguage', () => {
  it.each([
    [['en-US'], 'Europe/Warsaw', 'pl'],
    [['ru-RU'], 'America/New_York', 'ru'],
    [['de-DE'], 'Europe/Moscow', 'ru'],
    [['en-GB'], 'Asia/Almaty', 'ru'],
    [['pl-PL'], 'Europe/Berlin', 'de'],
    [['be-BY'], 'Europe/Vilnius', 'ru'],
    [['fr-FR', 'de-AT', 'en'], 'Europe/Paris', 'de'],
    [['fr-FR', 'it'], 'Europe/Paris', 'en'],
    [['PL'], undefined, 'pl'],
    [['EN-us', 'ru'], 'America/Chicago', 'en'],
    [[], 'Asia/Tokyo', 'en'],
    [[], undefined, 'en'],
  ] as const)('%j in %s → %s', (languages, zone, expected) => {
    expect(detectLanguage(languages, zone)).toBe(expected);
  });
});
