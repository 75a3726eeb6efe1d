import type { Language } from '@core/format/language';
import { en } from './en';
import { pl } from './pl';
import { ru } from './ru';
import type { Dictionary } from './types';

// Lookups fall back to Russian, so a language still being written can be absent.
export const dictionaries: Readonly<Partial<Record<Language, Dictionary>>> = { ru, en, pl };
