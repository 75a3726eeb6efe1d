import { describe, expect, it } from 'vitest';
import { dayOfYear, journalFigures, journalPromptNumber, journalStreak, moodStrip } from './days';
import {
  appendTag,
  answerJournalPrompt,
  checkJournalTitle,
  discussText,
  journalIcon,
  noteFromForm,
  noteMatches,
  parseTagField,
  readNoteTags,
  suggestedTags,
} from './model';

describe('journalStreak', () => {
  it.each([
    {
      name: 'yesterday and the two days before',
      dates: ['2026-03-09', '2026-03-08', '2026-03-07'],
      today: '2026-03-10',
      n: 3,
    },
    {
      name: 'today counts from today',
      dates: ['2026-03-10', '2026-03-09'],
      today: '2026-03-10',
      n: 2,
    },
    {
      name: 'none today or yesterday',
      dates: ['2026-03-08', '2026-03-07'],
      today: '2026-03-10',
      n: 0,
    },
    {
      name: 'across a month end',
      dates: ['2026-03-02', '2026-03-01', '2026-02-28', '2026-02-27'],
      today: '2026-03-02',
      n: 4,
    },
    {
      name: 'across a leap-year February',
      dates: ['2024-03-01', '2024-02-29', '2024-02-28'],
      today: '2024-03-01',
      n: 3,
    },
    { name: 'across the year end', dates: ['2027-01-01', '2026-12-31'], today: '2027-01-02', n: 2 },
    {
      name: 'repeated dates count once',
      dates: ['2026-03-10', '2026-03-10'],
      today: '2026-03-10',
      n: 1,
    },
  ])('$name → $n', ({ dates, today, n }) => {
    expect(journalStreak(dates, today)).toBe(n);
  });
});

describe('moodStrip', () => {
  it('30 cells ending today, coloured by the first entry in list order that has a mood', () => {
    const cells = moodStrip(
      [
        { date: '2026-03-10', mood: null },
        { date: '2026-03-10', mood: 5 },
        { date: '2026-03-10', mood: 1 },
        { date: '2026-02-08', mood: 3 },
      ],
      '2026-03-10',
    );
    expect(cells).toHaveLength(30);
    expect(cells[0]).toEqual({ date: '2026-02-09', mood: null, color: null });
    expect(cells[29]).toEqual({ date: '2026-03-10', mood: 5, color: '#2a5f9a' });
  });
});

describe('journalFigures', () => {
  it('counts every entry, the streak across the month end and the strip', () => {
    const notes = [
      { date: '2026-03-01', mood: 4 },
      { date: '2026-03-01', mood: null },
      { date: '2026-02-28', mood: 2 },
      { date: '2026-01-01', mood: 5 },
    ];
    const f = journalFigures(notes, '2026-03-01');
    expect([f.count, f.streak, f.strip.length]).toEqual([4, 2, 30]);
    expect(f.strip.at(-2)).toEqual({ date: '2026-02-28', mood: 2, color: '#7fa7d4' });
  });
});

describe('journal question of the day', () => {
  it('day of the year modulo 8 picks the start (0 → 1); steps wrap after 8', () => {
    expect(dayOfYear('2026-01-01')).toBe(1);
    expect(dayOfYear('2024-12-31')).toBe(366);
    expect(journalPromptNumber('2026-01-01')).toBe(2);
    expect(journalPromptNumber('2026-01-08')).toBe(1);
    expect(journalPromptNumber('2026-01-07')).toBe(8);
    expect(journalPromptNumber('2026-01-07', 1)).toBe(1);
    expect(journalPromptNumber('2026-01-07', 9)).toBe(1);
  });
});

describe('entry form', () => {
  it.each([
    ['#море, горы, море,', ['море', 'горы']],
    [' , #, ##x ,y', ['#x', 'y']],
    ['', []],
  ])('tag field %j', (field, tags) => {
    expect(parseTagField(field)).toEqual(tags);
  });

  it('saves a title-only entry with an empty text; needs a title or text', () => {
    expect(
      noteFromForm(
        { date: '2026-03-10', mood: null, about: '  ', title: ' Рим ', text: '  ', tags: '#еда' },
        'j',
      ),
    ).toEqual({
      journal_id: 'j',
      date: '2026-03-10',
      mood: null,
      about: null,
      title: 'Рим',
      text: '',
      tags: ['еда'],
    });
    expect(
      noteFromForm({ date: 'd', mood: 3, about: 'x', title: ' ', text: ' ', tags: '' }, 'j'),
    ).toBeNull();
  });

  it('suggestions leave out tags already typed; appending drops a trailing comma', () => {
    expect(suggestedTags('планы, дорога, еда', 'Еда, море')).toEqual(['планы', 'дорога']);
    expect(appendTag('', 'еда')).toBe('еда');
    expect(appendTag('море,  ', 'еда')).toBe('море, еда');
    expect(appendTag('море', 'еда')).toBe('море, еда');
  });

  it('"Ответить" fills an empty text only', () => {
    expect(answerJournalPrompt(' ', 'Q?')).toBe('Q?\n');
    expect(answerJournalPrompt('было', 'Q?')).toBe('было');
  });

  it('titles: trimmed, at most 40 characters', () => {
    expect(checkJournalTitle('  Спорт ')).toEqual({ ok: true, title: 'Спорт' });
    expect(checkJournalTitle('   ')).toEqual({ ok: false, code: 'empty' });
    expect(checkJournalTitle('я'.repeat(40)).ok).toBe(true);
    expect(checkJournalTitle('я'.repeat(41))).toEqual({ ok: false, code: 'too_long' });
  });

  it('icons and stored tags fall back safely', () => {
    expect([journalIcon('plane'), journalIcon('rocket'), journalIcon(null)]).toEqual([
      'plane',
      'book',
      'book',
    ]);
    expect(readNoteTags('["a",2,null,"b"]')).toEqual(['a', 'b']);
    expect(readNoteTags('nope')).toEqual([]);
  });
});

describe('search and discussion', () => {
  const note = { title: null, text: 'Колизей', about: 'Рим', tags: ['Италия'] };
  it.each([
    ['РИМ', true],
    ['колиз', true],
    ['италия', true],
    ['париж', false],
    ['  ', true],
  ])('%j → %s', (q, found) => {
    expect(noteMatches(note, q)).toBe(found);
  });

  it('the discussed text joins title and text with ". ", cut to 600', () => {
    expect(discussText({ title: 'Рим', text: 'Колизей' })).toBe('Рим. Колизей');
    expect(discussText({ title: null, text: ' Колизей ' })).toBe('Колизей');
    expect(discussText({ title: 'a', text: 'b'.repeat(700) })).toHaveLength(600);
  });
});
