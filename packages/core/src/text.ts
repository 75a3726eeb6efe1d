// Text matching for search boxes and for matching typed entries against names.

/** Lower-case, "ё" → "е", each run of white space → one space, trimmed. */
export function normalizeText(text: string): string {
  return text.toLowerCase().replace(/ё/g, 'е').replace(/\s+/g, ' ').trim();
}

const NAME_SEPARATORS = /[\s,()«»"-]+/;

/** The normalised words of a name, split at white space and , ( ) « » " -. */
export function nameWords(name: string): string[] {
  return normalizeText(name)
    .split(NAME_SEPARATORS)
    .filter((w) => w.length > 0);
}

/**
 * True iff every space-separated word of the query starts at least one word of the name.
 * An empty query matches every name.
 */
export function wordPrefixMatch(name: string, query: string): boolean {
  const q = normalizeText(query);
  if (!q) return true;
  const words = nameWords(name);
  return q.split(' ').every((part) => words.some((w) => w.startsWith(part)));
}
