// The quick-add line: one line of text → title, due date, due time and priority. Russian words
// are always understood; the words of one more interface language may be passed in and are
// consulted only where the Russian words found nothing, so a Russian result never changes.

import type { GoalArea } from '../goals/model';
import { addDays, dateKey, isoWeekday, isRealDate } from './days';
import type { TaskPriority } from './model';
import { RUSSIAN_QUICK_ADD_WORDS, type QuickAddWords } from './quick-add-words';

export interface QuickAddResult {
  title: string;
  due_date: string | null;
  due_time: string | null;
  priority: TaskPriority;
}

const RUSSIAN = RUSSIAN_QUICK_ADD_WORDS;

const PRIORITY = /(?<=\s)(!{1,3})([1-3])?(?=\s)/u;
const TIME = /(?<=\s)(\d{1,2}):(\d{2})(?=\s)/gu;
const DATE = /(?<!\p{N}|\p{N}\.)(\d{1,2})\.(\d{1,2})(?:\.(\d{4}))?(?!\p{N}|\.\p{N})/gu;
const WORD = /\S+/gu;

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// A phrase's pattern is made once: a drain of the bot inbox parses hundreds of lines in a row.
const phrasePatterns = new Map<string, RegExp>();

function phrasePattern(phrase: string): RegExp {
  let re = phrasePatterns.get(phrase);
  if (!re) {
    const words = phrase.split(' ').map(escapeRegExp).join('\\s+');
    re = new RegExp(`(?<![\\p{L}\\p{N}])${words}(?![\\p{L}\\p{N}])`, 'giu');
    phrasePatterns.set(phrase, re);
  }
  return re;
}

/** The text being parsed; every recognised piece is replaced by one space. */
class Line {
  constructor(public text: string) {}

  cut(start: number, end: number): void {
    this.text = `${this.text.slice(0, start)} ${this.text.slice(end)}`;
  }

  /** Cuts every whole-word occurrence of the phrase; true iff there was one. */
  cutPhrase(phrase: string): boolean {
    // replace() with a global pattern starts from 0 whatever lastIndex holds.
    const next = this.text.replace(phrasePattern(phrase), ' ');
    const found = next !== this.text;
    this.text = next;
    return found;
  }

  /** Start of the word directly before `index` when it is one of `words` (lower-cased). */
  precedingWord(index: number, words: readonly string[]): number | null {
    const m = /(\S+)\s+$/u.exec(this.text.slice(0, index));
    if (!m || !words.includes(m[1]!.toLowerCase())) return null;
    return m.index;
  }
}

function readPriority(line: Line): TaskPriority {
  const m = PRIORITY.exec(line.text);
  if (!m) return 0;
  line.cut(m.index, m.index + m[0].length);
  const digit = m[2];
  return (digit ? Number(digit) : Math.min(3, m[1]!.length + 1)) as TaskPriority;
}

function readTime(line: Line, prepositions: readonly string[]): string | null {
  for (const m of line.text.matchAll(TIME)) {
    const hours = Number(m[1]);
    const minutes = Number(m[2]);
    if (hours > 23 || minutes > 59) continue;
    const end = m.index + m[0].length;
    line.cut(line.precedingWord(m.index, prepositions) ?? m.index, end);
    return `${String(hours).padStart(2, '0')}:${m[2]}`;
  }
  return null;
}

const relativePhrases = new WeakMap<QuickAddWords, { p: string; days: number }[]>();

/** The relative-day phrases of a word table, longest first (sorted once per table). */
function relativePhrasesOf(words: QuickAddWords): { p: string; days: number }[] {
  let phrases = relativePhrases.get(words);
  if (!phrases) {
    // Longer phrases first, so "day after tomorrow" is gone before "tomorrow" is looked for.
    phrases = [
      ...words.today.map((p) => ({ p, days: 0 })),
      ...words.dayAfterTomorrow.map((p) => ({ p, days: 2 })),
      ...words.tomorrow.map((p) => ({ p, days: 1 })),
    ].sort((a, b) => b.p.length - a.p.length);
    relativePhrases.set(words, phrases);
  }
  return phrases;
}

/** Days after today named by a relative word, or null; the later category wins. */
function readRelativeDay(line: Line, words: QuickAddWords): number | null {
  const found = new Set<number>();
  for (const { p, days } of relativePhrasesOf(words)) {
    if (line.cutPhrase(p)) found.add(days);
  }
  if (found.has(1)) return 1;
  if (found.has(2)) return 2;
  if (found.has(0)) return 0;
  return null;
}

/**
 * The first typed date that names a real day. Without a year: this year, or the next one when
 * that day has passed or does not exist this year. An impossible date (31.02) stays text.
 */
function readDate(line: Line, today: string): string | null {
  const thisYear = Number(today.slice(0, 4));
  for (const m of line.text.matchAll(DATE)) {
    const day = Number(m[1]);
    const month = Number(m[2]);
    let date: string | null = null;
    if (m[3] !== undefined) {
      const year = Number(m[3]);
      if (isRealDate(year, month, day)) date = dateKey(year, month, day);
    } else if (isRealDate(thisYear, month, day) && dateKey(thisYear, month, day) >= today) {
      date = dateKey(thisYear, month, day);
    } else if (isRealDate(thisYear + 1, month, day)) {
      date = dateKey(thisYear + 1, month, day);
    }
    if (date === null) continue;
    line.cut(m.index, m.index + m[0].length);
    return date;
  }
  return null;
}

/** The next such weekday strictly after today, from the first word naming one. */
function readWeekday(line: Line, today: string, words: QuickAddWords): string | null {
  for (const m of line.text.matchAll(WORD)) {
    const word = m[0].toLowerCase();
    const index = words.weekdays.findIndex((forms) => forms.includes(word));
    if (index < 0) continue;
    const start = line.precedingWord(m.index, words.weekdayPrepositions) ?? m.index;
    line.cut(start, m.index + m[0].length);
    const ahead = (index + 1 - isoWeekday(today) + 7) % 7 || 7;
    return addDays(today, ahead);
  }
  return null;
}

/**
 * Parses a quick-add line typed on `today` ("YYYY-MM-DD"). `extra` is the word table of the
 * interface language when it is not Russian.
 */
export function parseQuickAdd(
  text: string,
  today: string,
  extra?: QuickAddWords | null,
): QuickAddResult {
  const other = extra && extra !== RUSSIAN ? extra : null;
  const line = new Line(` ${text} `);

  const priority = readPriority(line);
  const due_time = readTime(line, [
    ...RUSSIAN.timePrepositions,
    ...(other?.timePrepositions ?? []),
  ]);

  let ahead = readRelativeDay(line, RUSSIAN);
  if (ahead === null && other) ahead = readRelativeDay(line, other);
  let due_date = ahead === null ? null : addDays(today, ahead);

  due_date = readDate(line, today) ?? due_date;

  if (due_date === null) {
    due_date = readWeekday(line, today, RUSSIAN);
    if (due_date === null && other) due_date = readWeekday(line, today, other);
  }

  if (due_time !== null && due_date === null) due_date = today;

  const rest = line.text.replace(/\s+/gu, ' ').trim();
  const title = rest.charAt(0).toUpperCase() + rest.slice(1);
  return { title, due_date, due_time, priority };
}

/** Fields the entry form sets by hand; each one given wins over the text. */
export interface QuickAddExplicit {
  due_date?: string | null;
  due_time?: string | null;
  priority?: TaskPriority | null;
  goal_id?: string | null;
  area?: GoalArea | null;
}

export interface QuickAddTask {
  title: string;
  note: null;
  due_date: string | null;
  due_time: string | null;
  priority: TaskPriority;
  goal_id: string | null;
  area: GoalArea | null;
}

function given<T>(value: T | null | undefined): value is T {
  return value !== null && value !== undefined && value !== '';
}

/** The task a quick-add line makes: explicit fields win, a time only goes with a date. */
export function quickAddTask(
  text: string,
  today: string,
  explicit: QuickAddExplicit = {},
  extra?: QuickAddWords | null,
): QuickAddTask {
  const parsed = parseQuickAdd(text, today, extra);
  const due_date = given(explicit.due_date) ? explicit.due_date : parsed.due_date;
  const due_time =
    due_date === null ? null : given(explicit.due_time) ? explicit.due_time : parsed.due_time;
  return {
    title: parsed.title || text.trim(),
    note: null,
    due_date,
    due_time,
    priority: given(explicit.priority) ? explicit.priority : parsed.priority,
    goal_id: given(explicit.goal_id) ? explicit.goal_id : null,
    area: given(explicit.area) ? explicit.area : null,
  };
}
