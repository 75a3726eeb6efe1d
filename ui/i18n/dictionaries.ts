// Each language's dictionary joins the groups that the shell, the service and every section keep
// beside their own code (listed in ui/texts.ts).

import type { Language } from '@core/format/language';
import * as owners from '../texts';
import type { Dictionary } from './types';

function join(language: Language): Dictionary {
  return Object.assign({}, ...Object.values(owners).map((owner) => owner[language])) as Dictionary;
}

export const dictionaries: Readonly<Record<Language, Dictionary>> = {
  ru: join('ru'),
  en: join('en'),
  pl: join('pl'),
  de: join('de'),
};
