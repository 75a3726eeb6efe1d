import { describe, expect, it } from 'vitest';
import { addDays } from '../tasks/days';
import {
  diaryDays,
  diaryMoodLinks,
  moodChartRange,
  moodChartView,
  moodLinkWindow,
  moodLinksOf,
  moodLinksView,
  type MoodDay,
} from './mood-links';

const START = '2026-01-01';
/** `n` consecutive days from `from` with the mood and tags. */
function run(from: string, n: number, mood: number, tags: string[] = []): MoodDay[] {
  return Array.from({ length: n }, (_, i) => ({ date: addDays(from, i), mood, tags }));
}

describe('diaryDays', () => {
  it('folds a date to one mean mood over entries that have one, and the union of tags', () => {
    const days = diaryDays([
      { date: '2026-01-02', mood: 5, tags: ['спорт'] },
      { date: '2026-01-01', mood: null, tags: ['чтение'] },
      { date: '2026-01-02', mood: 2, tags: ['чтение', 'спорт'] },
      { date: '2026-01-02', mood: null, tags: [] },
    ]);
    expect(days).toEqual([
      { date: '2026-01-01', mood: null, tags: ['чтение'] },
      { date: '2026-01-02', mood: 3.5, tags: ['спорт', 'чтение'] },
    ]);
  });
});

describe('moodLinksOf', () => {
  // 8 days with the tag averaging 4.2 (1×5, 6×4, 1×... ) built from explicit moods.
  const withDays = (n: number, moods: number[], tag = 'спорт') =>
    moods.slice(0, n).map((mood, i) => ({ date: addDays(START, i), mood, tags: [tag] }));
  const withoutDays = (moods: number[]) =>
    moods.map((mood, i) => ({ date: addDays(START, 50 + i), mood, tags: [] as string[] }));

  it.each([
    // mean(with) 4.2 (sum 33.6 over 8), mean(without) 3.8: diff 0.4, listed
    {
      name: '8 days, diff 0.4',
      days: [
        ...withDays(8, [4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2]),
        ...withoutDays([3.8, 3.8, 3.8]),
      ],
      expected: [{ tag: 'спорт', days: 8, withAvg: 4.2, withoutAvg: 3.8, diff: 0.4 }],
    },
    {
      name: '7 days: not listed',
      days: [...withDays(7, [4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2]), ...withoutDays([3.8, 3.8, 3.8])],
      expected: [],
    },
    {
      name: 'only 2 days without: not listed',
      days: [...withDays(8, Array(8).fill(5)), ...withoutDays([1, 1])],
      expected: [],
    },
    {
      name: '0.25 rounds up to 0.3 and is listed',
      days: [...withDays(8, Array(8).fill(4.2)), ...withoutDays([3.95, 3.95, 3.95])],
      expected: [{ tag: 'спорт', days: 8, withAvg: 4.2, withoutAvg: 4, diff: 0.3 }],
    },
    {
      name: '0.24 rounds to 0.2 and is dropped',
      days: [...withDays(8, Array(8).fill(4.2)), ...withoutDays([3.96, 3.96, 3.96])],
      expected: [],
    },
    {
      name: '-0.25 rounds to -0.2 and is dropped',
      days: [...withDays(8, Array(8).fill(3.95)), ...withoutDays([4.2, 4.2, 4.2])],
      expected: [],
    },
    {
      name: '-0.35 rounds to -0.3 and is listed below',
      days: [...withDays(8, Array(8).fill(3.85)), ...withoutDays([4.2, 4.2, 4.2])],
      expected: [{ tag: 'спорт', days: 8, withAvg: 3.9, withoutAvg: 4.2, diff: -0.3 }],
    },
  ])('$name', ({ days, expected }) => {
    expect(moodLinksOf(days)).toEqual(expected);
  });

  it('sorts by absolute difference; ties keep the order the tags were first met', () => {
    // Days 1–8 carry b and a (b first), 1–4 also d, 9–16 carry c, 17–20 only d. First met:
    // b, a, d, c; b, a and c tie at 3.3, d is 1.7.
    const days: MoodDay[] = [
      ...run('2026-02-01', 4, 5, ['b', 'a', 'd']),
      ...run('2026-02-05', 4, 5, ['b', 'a']),
      ...run('2026-02-09', 8, 1, ['c']),
      ...run('2026-02-17', 4, 3, ['d']),
    ];
    const links = moodLinksOf(days);
    expect(links.map((l) => [l.tag, l.diff])).toEqual([
      ['b', 3.3],
      ['a', 3.3],
      ['c', -3.3],
      ['d', 1.7],
    ]);
  });
});

describe('diaryMoodLinks', () => {
  it('keeps days with a mood only and tags workout days "тренировка"', () => {
    const days = [
      ...run('2026-03-01', 8, 4.5).map((d) => ({ ...d, tags: [] as string[] })),
      ...run('2026-03-09', 3, 3).map((d) => ({ ...d, tags: [] as string[] })),
      // Text-only days on the workout dates take no part.
      ...run('2026-03-20', 5, 0).map((d) => ({ date: d.date, mood: null, tags: ['тренировка'] })),
    ];
    const workouts = [...run('2026-03-01', 8, 0), ...run('2026-03-20', 5, 0)].map((d) => d.date);
    expect(diaryMoodLinks(days, workouts)).toEqual([
      { tag: 'тренировка', days: 8, withAvg: 4.5, withoutAvg: 3, diff: 1.5 },
    ]);
  });

  it('a day tagged "тренировка" by the user and with a workout counts once', () => {
    const days = run('2026-03-01', 11, 4).map((d, i) => ({
      ...d,
      mood: i < 8 ? 5 : 2,
      tags: i < 8 ? ['тренировка'] : [],
    }));
    expect(diaryMoodLinks(days, [days[0]!.date])[0]).toMatchObject({ tag: 'тренировка', days: 8 });
  });
});

describe('moodLinksView', () => {
  it('shows the first six with direction and absolute difference, else "too little"', () => {
    expect(moodLinksView([])).toEqual({ status: 'too_little', minDays: 8 });
    const links = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((tag, i) => ({
      tag,
      days: 8,
      withAvg: 3,
      withoutAvg: 3,
      diff: i % 2 ? -1 : 1,
    }));
    const view = moodLinksView(links);
    expect(view.status === 'links' && view.lines.map((l) => [l.tag, l.key, l.diff])).toEqual([
      ['a', 'support.linkUp', 1],
      ['b', 'support.linkDown', 1],
      ['c', 'support.linkUp', 1],
      ['d', 'support.linkDown', 1],
      ['e', 'support.linkUp', 1],
      ['f', 'support.linkDown', 1],
    ]);
  });
});

describe('windows and chart', () => {
  it('the links window is today − 89 to today; chart spans end today', () => {
    expect(moodLinkWindow('2026-03-31')).toEqual({ from: '2026-01-01', to: '2026-03-31' });
    expect(moodChartRange('2026-03-31', 30)).toEqual({ from: '2026-03-02', to: '2026-03-31' });
  });

  it('needs two days with a mood', () => {
    const range = { from: '2026-03-02', to: '2026-03-31' };
    expect(moodChartView([{ date: '2026-03-05', mood: 3.5 }], range)).toEqual({
      status: 'too_few',
    });
    expect(
      moodChartView(
        [
          { date: '2026-03-05', mood: 3.5 },
          { date: '2026-03-06', mood: 4 },
        ],
        range,
      ),
    ).toMatchObject({ status: 'chart', points: [{ mood: 3.5 }, { mood: 4 }] });
  });
});
