// The question of the day: one of the language's sixty prompts, moving on every local day.

/** How many daily prompts each language has. */
export const DAILY_PROMPT_COUNT = 60;

/** Whole days from 1970-01-01 to the local date "YYYY-MM-DD". */
export function dayNumber(localDate: string): number {
  const [y = 1970, m = 1, d = 1] = localDate.split('-').map(Number);
  const at = new Date(0);
  at.setUTCFullYear(y, m - 1, d);
  return Math.floor(at.getTime() / 86_400_000);
}

/** Index of the prompt shown: (day number + offset) modulo the list size, never negative. */
export function dailyPromptIndex(
  today: string,
  offset = 0,
  size: number = DAILY_PROMPT_COUNT,
): number {
  if (size <= 0) return 0;
  const n = dayNumber(today) + offset;
  return ((n % size) + size) % size;
}
