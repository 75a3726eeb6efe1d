import { describe, expect, it } from 'vitest';
import {
  SECTIONS,
  dayOfYear,
  filterSections,
  normaliseHidden,
  sectionForDigit,
  todayMottoKey,
  visibleSections,
} from './sections';
import { translateIn } from '../i18n';

const ids = (list: readonly { id: string }[]) => list.map((s) => s.id);
const ALL_BUT_KEPT = SECTIONS.map((s) => s.id).filter((id) => id !== 'today' && id !== 'account');

describe('hidden sections', () => {
  it.each([
    [[], ids(SECTIONS)],
    [
      ['goals', 'finance'],
      ['today', 'tasks', 'habits', 'health', 'calendar', 'business', 'support', 'account'],
    ],
    [['today', 'account', 'unknown'], ids(SECTIONS)],
    [ALL_BUT_KEPT, ['today', 'account']],
  ])('hiding %j leaves %j', (hidden, expected) => {
    expect(ids(visibleSections(hidden))).toEqual(expected);
  });

  it('stores known, hideable ids in menu order', () => {
    expect(normaliseHidden(['support', 'today', 'x', 'goals', 'account'])).toEqual([
      'goals',
      'support',
    ]);
  });

  it.each([
    [[], 1, 'today'],
    [[], 9, 'support'],
    [[], 10, undefined],
    [ALL_BUT_KEPT, 2, 'account'],
    [ALL_BUT_KEPT, 3, undefined],
  ])('with %j hidden Ctrl+%i opens %s', (hidden, digit, id) => {
    expect(sectionForDigit(visibleSections(hidden), digit)?.id).toBe(id);
  });
});

describe('palette filter', () => {
  const title = (language: 'ru' | 'en') => (s: (typeof SECTIONS)[number]) =>
    translateIn(language, s.label);
  it.each([
    ['ru', '', ids(SECTIONS)],
    ['ru', 'ЗАД', ['tasks']],
    ['ru', ' и ', ['goals', 'tasks', 'habits', 'finance', 'business', 'support', 'account']],
    ['ru', 'И', ['goals', 'tasks', 'habits', 'finance', 'business', 'support', 'account']],
    ['ru', 'ю', []],
    ['en', 'cal', ['calendar']],
  ] as const)('%s "%s"', (language, query, expected) => {
    expect(ids(filterSections(SECTIONS, query, title(language)))).toEqual(expected);
  });

  it('searches only visible sections', () => {
    expect(ids(filterSections(visibleSections(['finance']), 'фин', title('ru')))).toEqual([]);
  });
});

describe('motto of Today', () => {
  it.each([
    ['2025-01-01', 1, 'hero.q2'],
    ['2025-01-11', 11, 'hero.q12'],
    ['2025-01-12', 12, 'hero.q1'],
    ['2024-12-31', 366, 'hero.q7'],
    ['2025-12-31', 365, 'hero.q6'],
  ])('%s is day %i → %s', (date, day, key) => {
    expect(dayOfYear(date)).toBe(day);
    expect(todayMottoKey(date)).toBe(key);
  });
});
