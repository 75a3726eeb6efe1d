// Text matching for search boxes and for matching typed entries against names.

/** Lower-case, "ё" → "е", each run of white space → one space, trimmed. */
export function normalizeText(text: string): string {
  return text.toLowerCase().replace(/ё/g, 'е').replace(/\s+/g, ' ').trim();
}

// Hyphens and dashes of every kind, straight and typographic quotes.
const NAME_SEPARATORS = /[\s,()«»"\u2010-\u2015\u2212\u2018\u2019\u201C-\u201F‹›-]+/;

/** The normalised words of a name, split at white space, commas, brackets, quotes and dashes. */
export function nameWords(name: string): string[] {
  return normalizeText(name)
    .split(NAME_SEPARATORS)
    .filter((w) => w.length > 0);
}

/**
 * True iff every word of the query, split like the name, starts at least one word of the name.
 * An empty query matches every name.
 */
export function wordPrefixMatch(name: string, query: string): boolean {
  const parts = nameWords(query);
  if (parts.length === 0) return normalizeText(query) === '';
  const words = nameWords(name);
  return parts.every((part) => words.some((w) => w.startsWith(part)));
}
