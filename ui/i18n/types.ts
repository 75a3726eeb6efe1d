import type * as owners from '../texts';

type Owner = (typeof owners)[keyof typeof owners];

type Joined<U> = (U extends unknown ? (part: U) => void : never) extends (whole: infer W) => void
  ? W
  : never;

/** The shape of every dictionary: the Russian groups of every owner of texts, each key a text. */
export type Dictionary = Joined<Owner['ru']>;

type Leaves<T, Prefix extends string = ''> = {
  [K in keyof T & string]: T[K] extends string ? `${Prefix}${K}` : Leaves<T[K], `${Prefix}${K}.`>;
}[keyof T & string];

/** Every dotted key of the dictionaries ("auth.title"). */
export type TranslationKey = Leaves<Dictionary>;

export type TranslationParams = Readonly<Record<string, string | number>>;
