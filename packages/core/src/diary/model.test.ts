import { describe, expect, it } from 'vitest';
import {
  addActivityTag,
  appendPrompt,
  canSaveDiaryEntry,
  diaryEntryFromForm,
  groupEntriesByDate,
  moodFace,
  readWordList,
  toggleMood,
} from './model';
import { dailyPromptIndex, dayNumber } from './prompt';

describe('diary entry form', () => {
  it.each([
    { text: '', mood: 3 as const, ok: true },
    { text: '  день ', mood: null, ok: true },
    { text: '   ', mood: null, ok: false },
  ])('text $text, mood $mood → saveable $ok', ({ text, mood, ok }) => {
    expect(canSaveDiaryEntry({ text, mood })).toBe(ok);
  });

  it('builds a manual entry: trimmed text or NULL, repeats dropped', () => {
    expect(
      diaryEntryFromForm(
        { text: '  ', mood: 4, emotions: ['радость', 'радость'], tags: ['спорт'] },
        '2026-03-10',
      ),
    ).toEqual({
      date: '2026-03-10',
      text: null,
      mood: 4,
      emotions: ['радость'],
      tags: ['спорт'],
      origin: 'manual',
      origin_ref: null,
    });
    expect(diaryEntryFromForm({ text: '', mood: null, emotions: [], tags: [] }, 'x')).toBeNull();
  });

  it.each([
    ['', 'Q?', 'Q?\n'],
    ['  ', 'Q?', 'Q?\n'],
    ['Было', 'Q?', 'Было\n\nQ?\n'],
  ])('"Ответить" on %j', (text, q, out) => {
    expect(appendPrompt(text, q)).toBe(out);
  });

  it('mood toggles off on a second click; faces by mood', () => {
    expect(toggleMood(3, 3)).toBeNull();
    expect(toggleMood(3, 4)).toBe(4);
    expect([1, 5, 0, 6, null].map(moodFace)).toEqual(['😣', '😄', null, null, null]);
  });

  it('reads stored word lists, unreadable JSON as empty', () => {
    expect(readWordList('["a",1,"b"]')).toEqual(['a', 'b']);
    expect(readWordList('{bad')).toEqual([]);
    expect(readWordList('{"a":1}')).toEqual([]);
  });

  it('a typed tag is lower-cased, trimmed and appended once', () => {
    expect(addActivityTag(['спорт'], '  Йога ')).toEqual(['спорт', 'йога']);
    expect(addActivityTag(['спорт'], 'СПОРТ')).toEqual(['спорт']);
    expect(addActivityTag(['спорт'], '  ')).toEqual(['спорт']);
  });

  it('groups entries by date, dates newest first, order inside kept', () => {
    const groups = groupEntriesByDate([
      { id: 'c', date: '2026-03-09' },
      { id: 'b', date: '2026-03-10' },
      { id: 'a', date: '2026-03-09' },
    ]);
    expect(groups.map((g) => [g.date, g.entries.map((e) => e.id)])).toEqual([
      ['2026-03-10', ['b']],
      ['2026-03-09', ['c', 'a']],
    ]);
  });
});

describe('question of the day', () => {
  it('rotates by whole days since 1970-01-01 plus the offset, modulo 60', () => {
    expect(dayNumber('1970-01-01')).toBe(0);
    expect(dayNumber('2026-03-10')).toBe(20522);
    expect(dailyPromptIndex('1970-01-01')).toBe(0);
    expect(dailyPromptIndex('1970-03-01')).toBe(59);
    expect(dailyPromptIndex('1970-03-02')).toBe(0);
    expect(dailyPromptIndex('2026-03-10')).toBe(20522 % 60);
    expect(dailyPromptIndex('2026-03-10', 1)).toBe((20522 + 1) % 60);
    // The next day shows what "Другой вопрос" showed the day before.
    expect(dailyPromptIndex('2026-03-11')).toBe(dailyPromptIndex('2026-03-10', 1));
    expect(dailyPromptIndex('1969-12-31')).toBe(59);
  });
});
