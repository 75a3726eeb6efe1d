// Themed journals: the three built-in ones and the user's own, their notes and the entry form.

export type JournalKind = 'relationships' | 'friends' | 'travel' | 'custom';
export const JOURNAL_KINDS = Object.freeze([
  'relationships',
  'friends',
  'travel',
  'custom',
] as const);

export interface Journal {
  id: string;
  kind: JournalKind;
  title: string;
  icon: string | null;
  hidden: boolean;
  sort: number;
  created_at: string;
  updated_at: string;
  deleted_at?: string | null;
}

export interface JournalNoteFields {
  journal_id: string;
  date: string;
  title: string | null;
  text: string;
  mood: number | null;
  about: string | null;
  tags: string[];
}

export interface JournalNote extends JournalNoteFields {
  id: string;
  created_at: string;
  updated_at: string;
  deleted_at?: string | null;
}

/** The built-in journals, with the same ids on every device (stored titles are Russian). */
export const BUILTIN_JOURNALS = Object.freeze([
  {
    id: 'def-journal-relationships',
    kind: 'relationships',
    title: 'Отношения',
    icon: 'heart',
    sort: 1,
  },
  { id: 'def-journal-friends', kind: 'friends', title: 'Друзья', icon: 'users', sort: 2 },
  { id: 'def-journal-travel', kind: 'travel', title: 'Путешествия', icon: 'plane', sort: 3 },
] as const);

/** Menu icons in picker order; a missing or unknown one is shown as "book". */
export const JOURNAL_ICONS = Object.freeze([
  'heart',
  'users',
  'plane',
  'book',
  'star',
  'moon',
  'sun',
  'leaf',
  'brain',
  'sparkles',
  'palette',
  'music',
  'camera',
  'dumbbell',
  'briefcase',
] as const);
export type JournalIcon = (typeof JOURNAL_ICONS)[number];
export const DEFAULT_JOURNAL_ICON: JournalIcon = 'book';

export function journalIcon(icon: string | null | undefined): JournalIcon {
  return (JOURNAL_ICONS as readonly string[]).includes(icon ?? '')
    ? (icon as JournalIcon)
    : DEFAULT_JOURNAL_ICON;
}

export function isBuiltinJournal(journal: Pick<Journal, 'kind'>): boolean {
  return journal.kind !== 'custom';
}

/** A title typed in the interface: at most this many characters. */
export const JOURNAL_TITLE_MAX = 40;

/** The trimmed title, or a code: `empty` or `too_long`. */
export function checkJournalTitle(
  title: string,
): { ok: true; title: string } | { ok: false; code: 'empty' | 'too_long' } {
  const t = title.trim();
  if (t === '') return { ok: false, code: 'empty' };
  if ([...t].length > JOURNAL_TITLE_MAX) return { ok: false, code: 'too_long' };
  return { ok: true, title: t };
}

/** Stored tags as a list of strings; non-strings and unreadable JSON are dropped. */
export function readNoteTags(json: unknown): string[] {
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

/** The tag field split at commas, trimmed, one leading "#" removed, empties and repeats dropped. */
export function parseTagField(field: string): string[] {
  const out: string[] = [];
  for (const part of field.split(',')) {
    let tag = part.trim();
    if (tag.startsWith('#')) tag = tag.slice(1).trim();
    if (tag !== '' && !out.includes(tag)) out.push(tag);
  }
  return out;
}

/** The theme's suggestions (a comma list of the language's texts) not yet in the field. */
export function suggestedTags(suggestions: string, field: string): string[] {
  const present = new Set(parseTagField(field).map((t) => t.toLowerCase()));
  return parseTagField(suggestions).filter((t) => !present.has(t.toLowerCase()));
}

/** Clicking a suggestion: ", " and the tag after the field (a trailing comma dropped first). */
export function appendTag(field: string, tag: string): string {
  const base = field.trim().replace(/,\s*$/, '').trimEnd();
  return base === '' ? tag : `${base}, ${tag}`;
}

export interface NoteForm {
  date: string;
  mood: number | null;
  about: string;
  title: string;
  text: string;
  tags: string;
}

/** Saving needs a text or a title. */
export function canSaveNote(form: Pick<NoteForm, 'title' | 'text'>): boolean {
  return form.text.trim() !== '' || form.title.trim() !== '';
}

/** The note's fields from the form, or null when there is nothing to save. */
export function noteFromForm(form: NoteForm, journalId: string): JournalNoteFields | null {
  if (!canSaveNote(form)) return null;
  return {
    journal_id: journalId,
    date: form.date,
    mood: form.mood,
    about: form.about.trim() || null,
    title: form.title.trim() || null,
    text: form.text.trim(),
    tags: parseTagField(form.tags),
  };
}

/** A new form: today's date, everything else empty. */
export function emptyNoteForm(today: string): NoteForm {
  return { date: today, mood: null, about: '', title: '', text: '', tags: '' };
}

/** The form of a note being edited. */
export function noteForm(note: JournalNote): NoteForm {
  return {
    date: note.date,
    mood: note.mood,
    about: note.about ?? '',
    title: note.title ?? '',
    text: note.text,
    tags: note.tags.join(', '),
  };
}

/** "Ответить" in a journal: fills an empty text only. */
export function answerJournalPrompt(text: string, question: string): string {
  return text.trim() === '' ? `${question}\n` : text;
}

/** True iff the title, text, `about` or one of the tags contains the query, any case. */
export function noteMatches(
  note: Pick<JournalNote, 'title' | 'text' | 'about' | 'tags'>,
  query: string,
): boolean {
  const q = query.trim().toLowerCase();
  if (q === '') return true;
  const has = (s: string | null) => s !== null && s.toLowerCase().includes(q);
  return has(note.title) || has(note.text) || has(note.about) || note.tags.some(has);
}

/** The cut applied to the entry handed to the assistant. */
export const DISCUSS_TEXT_MAX = 600;

/** The `{text}` of "Хочу обсудить запись из дневника: «{text}»" (`journals.discussDraft`). */
export function discussText(note: Pick<JournalNote, 'title' | 'text'>): string {
  const parts = [note.title?.trim(), note.text.trim()].filter((s): s is string => !!s);
  return [...parts.join('. ')].slice(0, DISCUSS_TEXT_MAX).join('');
}
