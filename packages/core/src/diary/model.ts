// Diary entries: a mood from 1 to 5, emotion words and activity tags, stored in Russian.

export type Mood = 1 | 2 | 3 | 4 | 5;
export type DiaryOrigin = 'manual' | 'bot';

export interface DiaryEntryFields {
  date: string;
  text: string | null;
  mood: Mood | null;
  emotions: string[];
  tags: string[];
  origin: DiaryOrigin;
  origin_ref: string | null;
}

export interface DiaryEntry extends DiaryEntryFields {
  id: string;
  created_at: string;
  updated_at: string;
  deleted_at?: string | null;
}

/** Faces for moods 1 to 5. */
export const MOOD_FACES = Object.freeze(['😣', '😕', '😐', '🙂', '😄'] as const);

/** The words of moods 1 to 5 are `support.moods.1` … `support.moods.5`. */
export function moodFace(mood: number | null | undefined): string | null {
  return isMood(mood) ? (MOOD_FACES[mood - 1] ?? null) : null;
}

export function isMood(value: unknown): value is Mood {
  return typeof value === 'number' && Number.isInteger(value) && value >= 1 && value <= 5;
}

/** A stored JSON list of words; anything unreadable or not a string is dropped. */
export function readWordList(json: unknown): string[] {
  let value: unknown = json;
  if (typeof json === 'string') {
    try {
      value = JSON.parse(json);
    } catch {
      return [];
    }
  }
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}

/** A word typed for a new emotion or tag: trimmed and lower case; empty when blank. */
export function normalizeWord(word: string): string {
  return word.trim().toLowerCase();
}

/** Clicking the chosen mood again clears it. */
export function toggleMood(current: Mood | null, clicked: Mood): Mood | null {
  return current === clicked ? null : clicked;
}

/** "Ответить": the question goes after two line breaks, or alone when the text is blank. */
export function appendPrompt(text: string, question: string): string {
  return text.trim() === '' ? `${question}\n` : `${text}\n\n${question}\n`;
}

export interface DiaryForm {
  text: string;
  mood: Mood | null;
  emotions: readonly string[];
  tags: readonly string[];
}

/** True iff the form may be saved: some text or a mood. */
export function canSaveDiaryEntry(form: Pick<DiaryForm, 'text' | 'mood'>): boolean {
  return form.text.trim() !== '' || form.mood !== null;
}

/** The fields of a manual entry dated `today`, or null when there is nothing to save. */
export function diaryEntryFromForm(form: DiaryForm, today: string): DiaryEntryFields | null {
  if (!canSaveDiaryEntry(form)) return null;
  const text = form.text.trim();
  return {
    date: today,
    text: text === '' ? null : text,
    mood: form.mood,
    emotions: [...new Set(form.emotions)],
    tags: [...new Set(form.tags)],
    origin: 'manual',
    origin_ref: null,
  };
}

/** The tag list after typing a new tag: appended when new (the setting keeps it). */
export function addActivityTag(tags: readonly string[], typed: string): string[] {
  const word = normalizeWord(typed);
  if (word === '' || tags.includes(word)) return [...tags];
  return [...tags, word];
}

/** The entry list: at most this many, newest first. */
export const DIARY_LIST_LIMIT = 200;

export interface DiaryDateGroup<E> {
  date: string;
  entries: E[];
}

/** Entries (newest first) grouped by their date, dates newest first; order within kept. */
export function groupEntriesByDate<E extends { date: string }>(
  entries: readonly E[],
): DiaryDateGroup<E>[] {
  const byDate = new Map<string, E[]>();
  for (const e of entries) {
    const list = byDate.get(e.date) ?? [];
    list.push(e);
    byDate.set(e.date, list);
  }
  return [...byDate.entries()]
    .sort(([a], [b]) => (a < b ? 1 : a > b ? -1 : 0))
    .map(([date, list]) => ({ date, entries: list }));
}

/** Bot entries carry the mark "из Telegram" (`support.fromBot`). */
export function isFromBot(entry: Pick<DiaryEntry, 'origin'>): boolean {
  return entry.origin === 'bot';
}
