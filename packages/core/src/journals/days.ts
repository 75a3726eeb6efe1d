// A journal's page figures: the streak, the 30-day mood strip and the question of the day.

import { addDays } from '../tasks/days';

/**
 * Consecutive days with entries, counted back from today when today has one, else from
 * yesterday; 0 when neither has.
 */
export function journalStreak(dates: Iterable<string>, today: string): number {
  const set = new Set(dates);
  let day = set.has(today) ? today : addDays(today, -1);
  let n = 0;
  while (set.has(day)) {
    n += 1;
    day = addDays(day, -1);
  }
  return n;
}

export const MOOD_STRIP_DAYS = 30;

/** Cell colours for moods 1 to 5. */
export const MOOD_STRIP_COLORS = Object.freeze([
  '#9fb3cc',
  '#7fa7d4',
  '#5f8fc4',
  '#3f78b4',
  '#2a5f9a',
] as const);

export interface MoodStripCell {
  date: string;
  /** The mood of the day's first entry (in list order) that has one. */
  mood: number | null;
  color: string | null;
}

/** Today − 29 to today; `notes` in list order (newest date first). */
export function moodStrip(
  notes: readonly { date: string; mood: number | null }[],
  today: string,
): MoodStripCell[] {
  const first = new Map<string, number>();
  for (const n of notes) if (n.mood !== null && !first.has(n.date)) first.set(n.date, n.mood);
  const cells: MoodStripCell[] = [];
  for (let i = MOOD_STRIP_DAYS - 1; i >= 0; i -= 1) {
    const date = addDays(today, -i);
    const mood = first.get(date) ?? null;
    cells.push({ date, mood, color: mood === null ? null : (MOOD_STRIP_COLORS[mood - 1] ?? null) });
  }
  return cells;
}

/** Questions per journal kind, numbered 1 to 8 (`journals.prompts.<kind>.p<n>`). */
export const JOURNAL_PROMPT_COUNT = 8;

/** 1 January = 1. */
export function dayOfYear(date: string): number {
  const [y = 1970, m = 1, d = 1] = date.split('-').map(Number);
  const at = new Date(0);
  at.setUTCFullYear(y, m - 1, d);
  const start = new Date(0);
  start.setUTCFullYear(y, 0, 1);
  return Math.round((at.getTime() - start.getTime()) / 86_400_000) + 1;
}

/**
 * The question number shown: the day of the year modulo 8 picks the start (0 → question 1), and
 * each "Другой вопрос" steps on, after 8 back to 1.
 */
export function journalPromptNumber(today: string, steps = 0): number {
  const n = JOURNAL_PROMPT_COUNT;
  const start = dayOfYear(today) % n;
  return ((((start + steps) % n) + n) % n) + 1;
}

export interface JournalFigures {
  /** "Записей: {n}": all non-deleted entries of the journal. */
  count: number;
  /** "Серия: {n} дн.". */
  streak: number;
  strip: MoodStripCell[];
}

/** The card of a journal page from all its entries in list order (newest date first). */
export function journalFigures(
  notes: readonly { date: string; mood: number | null }[],
  today: string,
): JournalFigures {
  return {
    count: notes.length,
    streak: journalStreak(
      notes.map((n) => n.date),
      today,
    ),
    strip: moodStrip(notes, today),
  };
}
