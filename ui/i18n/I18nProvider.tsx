import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { Language } from '@core/format/language';
import { builtinName, withBuiltinNames } from './builtin-names';
import { pluralIn } from './plurals';
import { setLanguage } from './startup';
import { currentLanguage, localeTag, translateIn } from './translate';
import type { TranslationKey, TranslationParams } from './types';

export type TranslateFn = (
  key: TranslationKey | (string & {}),
  params?: TranslationParams,
) => string;

/** `t` with the count forms: `t.plural('habits.timesLabel', 1)` → "1 time a week". */
export type Translator = TranslateFn & {
  plural: (key: TranslationKey, count: number, params?: TranslationParams) => string;
};

export interface I18n {
  language: Language;
  localeTag: string;
  t: Translator;
  builtinName: (name: string) => string;
  withBuiltinNames: <T extends { name: string }>(records: readonly T[]) => T[];
  /** Stores the pick and reloads the interface. */
  setLanguage: (language: Language) => void;
}

function makeI18n(language: Language, choose: (language: Language) => void): I18n {
  return {
    language,
    localeTag: localeTag(language),
    t: Object.assign(
      (key: string, params?: TranslationParams) => translateIn(language, key, params),
      {
        plural: (key: TranslationKey, count: number, params?: TranslationParams) =>
          pluralIn(language, key, count, params),
      },
    ),
    builtinName: (name) => builtinName(name, language),
    withBuiltinNames: (records) => withBuiltinNames(records, language),
    setLanguage: choose,
  };
}

const I18nContext = createContext<I18n | null>(null);

/**
 * Optional: components outside a provider use the start-up language. Tests and previews
 * pass `language` to render in another one.
 */
export function I18nProvider({
  language,
  onChooseLanguage,
  children,
}: {
  language?: Language;
  onChooseLanguage?: (language: Language) => void;
  children: ReactNode;
}) {
  const value = useMemo(
    () =>
      makeI18n(language ?? currentLanguage(), onChooseLanguage ?? ((code) => setLanguage(code))),
    [language, onChooseLanguage],
  );
  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}

export function useI18n(): I18n {
  const provided = useContext(I18nContext);
  return useMemo(
    () => provided ?? makeI18n(currentLanguage(), (code) => setLanguage(code)),
    [provided],
  );
}

/** The translate function of the interface language. */
export function useT(): Translator {
  return useI18n().t;
}
