import type { Language } from '@core/format/language';
import { de } from './de';
import { en } from './en';
import { pl } from './pl';
import { ru } from './ru';
import type { Dictionary } from './types';

export const dictionaries: Readonly<Record<Language, Dictionary>> = { ru, en, pl, de };
