import { describe, expect, it } from 'vitest';
import { layoutLanes, monthDayItems, monthGridDates } from './layout';

const h = (hours: number) => hours * 3_600_000;

describe('layoutLanes', () => {
  it.each([
    ['one event', [['a', 9, 10]], { a: [0, 1] }],
    [
      'two overlapping, then a separate one at full width',
      [
        ['a', 9, 10],
        ['b', 9.5, 11],
        ['c', 11, 12],
      ],
      { a: [0, 2], b: [1, 2], c: [0, 1] },
    ],
    [
      'a lane freed inside a cluster is reused; the cluster is as wide as its lanes',
      [
        ['a', 9, 12],
        ['b', 9, 10],
        ['c', 10, 11],
        ['d', 10.5, 11.5],
      ],
      { a: [0, 3], b: [1, 3], c: [1, 3], d: [2, 3] },
    ],
    [
      'longer first on equal starts',
      [
        ['short', 9, 9.5],
        ['long', 9, 11],
      ],
      { long: [0, 2], short: [1, 2] },
    ],
  ] as const)('%s', (_what, items, expected) => {
    const places = layoutLanes(items.map(([id, s, e]) => ({ id, start: h(s), end: h(e) })));
    expect(Object.fromEntries([...places].map(([id, p]) => [id, [p.lane, p.lanes]]))).toEqual(
      expected,
    );
  });
});

describe('month view', () => {
  it('shows six weeks from the Monday on or before the first', () => {
    const dates = monthGridDates('2025-06');
    expect(dates).toHaveLength(42);
    expect([dates[0], dates[41]]).toEqual(['2025-05-26', '2025-07-06']);
  });

  it.each([
    [2, 2, 0],
    [3, 3, 0],
    [5, 3, 2],
  ])('a day with %d events shows %d and "ещё %d"', (count, shown, more) => {
    const r = monthDayItems(Array.from({ length: count }, (_, i) => i));
    expect([r.shown.length, r.more]).toEqual([shown, more]);
  });
});
