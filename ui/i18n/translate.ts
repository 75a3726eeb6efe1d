import { DEFAULT_LANGUAGE, localeTagOf, type Language } from '@core/format/language';
import { dictionaries } from './dictionaries';
import type { TranslationKey, TranslationParams } from './types';

// Chosen once at start-up; a change of language goes through a reload.
let current: Language = DEFAULT_LANGUAGE;

export function currentLanguage(): Language {
  return current;
}

/** Start-up only: makes `language` the one every lookup uses. */
export function setCurrentLanguage(language: Language): void {
  current = language;
}

/** The text at a dotted path, or undefined when the path does not end at a text. */
export function lookupText(dictionary: unknown, key: string): string | undefined {
  let node: unknown = dictionary;
  for (const part of key.split('.')) {
    if (typeof node !== 'object' || node === null || !Object.hasOwn(node, part)) return undefined;
    node = (node as Record<string, unknown>)[part];
  }
  return typeof node === 'string' ? node : undefined;
}

/** Replaces each {name} that has a parameter; the others stay as written. */
export function fillPlaceholders(text: string, params?: TranslationParams): string {
  if (!params) return text;
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) =>
    Object.hasOwn(params, name) ? String(params[name]) : whole,
  );
}

/** Lookup in a given language: that dictionary, then Russian, then the key itself. */
export function translateIn(
  language: Language,
  key: TranslationKey | (string & {}),
  params?: TranslationParams,
): string {
  const text =
    lookupText(dictionaries[language], key) ?? lookupText(dictionaries[DEFAULT_LANGUAGE], key);
  return text === undefined ? key : fillPlaceholders(text, params);
}

/** The text of a key in the current language. */
export function translate(key: TranslationKey | (string & {}), params?: TranslationParams): string {
  return translateIn(current, key, params);
}

/** The formatting locale of a language (default: the current one). */
export function localeTag(language: Language = current): string {
  return localeTagOf(language);
}
