// Matching a free-text food description (from the messenger bot) against product and dish names.

import { normalizeText } from '../text';

const STOP_WORDS = new Set(
  (
    'кусок кусочек куска кусочка порция порцию порции тарелка тарелку стакан стакана чашка ' +
    'чашку банка банку пачка пачку шт штука штуки штук г гр грамм граммов мл ккал кал немного ' +
    'чуть один одна одно два две три пол половина половинку большой большая маленький ' +
    'маленькая с со и на в без из по'
  ).split(' '),
);

/** Normalised words of at least 2 characters, not starting with a digit, without stop words. */
export function nameTokens(text: string): string[] {
  return normalizeText(text)
    .replace(/[^a-zа-я0-9%]+/g, ' ')
    .split(' ')
    .filter((t) => t.length >= 2 && !/^\d/.test(t) && !STOP_WORDS.has(t));
}

/** Up to 4 characters: the token; longer: its first max(4, min(length − 2, 6)) characters. */
export function tokenStem(token: string): string {
  if (token.length <= 4) return token;
  return token.slice(0, Math.max(4, Math.min(token.length - 2, 6)));
}

function tokensMatch(a: string, b: string): boolean {
  const sa = tokenStem(a);
  const sb = tokenStem(b);
  return sa.startsWith(sb) || sb.startsWith(sa);
}

/**
 * 3 when every query token matches a name token and every name token a query token; 2 when only
 * the name's are all matched; 1 when only the query's; else 0 (also when a side has no tokens).
 */
export function matchScore(query: string, name: string): number {
  const q = nameTokens(query);
  const n = nameTokens(name);
  if (q.length === 0 || n.length === 0) return 0;
  const queryCovered = q.every((a) => n.some((b) => tokensMatch(a, b)));
  const nameCovered = n.every((b) => q.some((a) => tokensMatch(a, b)));
  if (queryCovered && nameCovered) return 3;
  if (nameCovered) return 2;
  if (queryCovered) return 1;
  return 0;
}

const EGG = '(?:яйц\\S*|яичк\\S*)';
const SYNONYMS: readonly [RegExp, string][] = [
  [new RegExp(`(?:^| )(?:глазунь\\S*|яичниц\\S*|${EGG} жар\\S*|жар\\S* ${EGG})`), 'яичница'],
  [new RegExp(`(?:^| )(?:${EGG} вар\\S*|вар\\S* ${EGG}|${EGG} всмятку)`), 'яйцо куриное варёное'],
  [/(?:^| )картошк\S* фри/, 'картофель фри'],
  [/(?:^| )(?:картошк\S*|картофел\S*) (?:пюре|толчен\S*)/, 'картофельное пюре'],
  [/(?:^| )шаверм\S*/, 'шаурма с курицей'],
  [
    /(?:^| )кофе (?:черн\S*|американо|эспрессо)|(?:^| )(?:американо|эспрессо)/,
    'кофе чёрный без сахара',
  ],
];

/** The rewrite of a common way to name a dish, by the first pattern that hits. */
export function foodSynonym(text: string): string | null {
  const t = normalizeText(text);
  for (const [pattern, rewrite] of SYNONYMS) if (pattern.test(t)) return rewrite;
  return null;
}

/**
 * The candidate whose name best matches the text, or none when every score is 0. In strict mode a
 * score of 2 against a one-token name counts 0; a rewrite scoring 3 lifts a candidate to 2.5;
 * among equal scores of 2 the name with more tokens wins, otherwise the first.
 */
export function bestNameMatch<T>(
  text: string,
  candidates: readonly T[],
  nameOf: (candidate: T) => string,
  strict = false,
): T | null {
  const rewrite = foodSynonym(text);
  let best: T | null = null;
  let bestScore = 0;
  let bestTokens = 0;
  for (const c of candidates) {
    const name = nameOf(c);
    const tokens = nameTokens(name).length;
    let g = matchScore(text, name);
    if (strict && g === 2 && tokens < 2) g = 0;
    if (rewrite !== null && matchScore(rewrite, name) === 3) g = Math.max(g, 2.5);
    if (g > bestScore || (g === 2 && g === bestScore && tokens > bestTokens)) {
      best = c;
      bestScore = g;
      bestTokens = tokens;
    }
  }
  return bestScore > 0 ? best : null;
}
