// Localisation: dictionaries, lookup, built-in names, daily prompts and the start-up language.
export type { Language } from '@core/format/language';
export { LANGUAGES, DEFAULT_LANGUAGE, isLanguage } from '@core/format/language';
export type { Dictionary, TranslationKey, TranslationParams } from './types';
export { dictionaries } from './dictionaries';
export {
  currentLanguage,
  fillPlaceholders,
  localeTag,
  lookupText,
  translate,
  translateIn,
} from './translate';
export {
  BUILTIN_NAMES,
  builtinName,
  portionName,
  portionNameTranslations,
  withBuiltinNames,
} from './builtin-names';
export { DAILY_PROMPTS, dayNumberOf, pickPrompt } from './daily-prompts';
export { countryFromTimeZone, detectLanguage, languageForCountry } from './detect';
export { browserStorage, memoryStorage, type DeviceStorage } from './device-storage';
export {
  AUTO_LOCALE_KEY,
  fetchGeoCountry,
  GEO_TIMEOUT_MS,
  LOCALE_KEY,
  setLanguage,
  startInterfaceLanguage,
  startLanguage,
  type LanguageEnvironment,
  type StartupLanguage,
} from './startup';
export {
  I18nProvider,
  useI18n,
  useT,
  type I18n,
  type TranslateFn,
  type Translator,
} from './I18nProvider';
export { plural, pluralIn } from './plurals';
export { monthlyNthIn, type NthCode } from './monthly-nth';
