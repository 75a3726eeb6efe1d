// The quick-add words of the interface language, from the section's texts. Russian needs no
// table here: the parser always reads it.

import { quickAddWordsFromLists, type QuickAddWords } from '@core/tasks';
import type { Language } from '../../i18n';
import { texts } from './texts';

const cache = new Map<Language, QuickAddWords>();

/** The words to read besides Russian, or null when the interface speaks Russian. */
export function quickAddWords(language: Language): QuickAddWords | null {
  if (language === 'ru') return null;
  let words = cache.get(language);
  if (!words) {
    words = quickAddWordsFromLists(texts[language].tasks.words);
    cache.set(language, words);
  }
  return words;
}
