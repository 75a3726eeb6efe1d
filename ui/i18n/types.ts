import type { ru } from './ru';

/** The shape of every dictionary: the Russian one's groups and keys, each a text. */
export type Dictionary = typeof ru;

type Leaves<T, Prefix extends string = ''> = {
  [K in keyof T & string]: T[K] extends string ? `${Prefix}${K}` : Leaves<T[K], `${Prefix}${K}.`>;
}[keyof T & string];

/** Every dotted key of the dictionaries ("auth.title"). */
export type TranslationKey = Leaves<Dictionary>;

export type TranslationParams = Readonly<Record<string, string | number>>;
