// The day summary's diary line.

/** The diary entry "Завершить день" writes; null when neither a sentence nor a mood was given. */
export function summaryEntry(
  sentence: string,
  mood: number | null,
  prefix: string,
): { text: string | null; mood: number | null } | null {
  const text = sentence.trim();
  if (!text && mood === null) return null;
  return { text: text ? `${prefix}: ${text}` : null, mood };
}
