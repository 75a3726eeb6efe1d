import { describe, expect, it } from 'vitest';
import { addDays, isoWeekday } from '../tasks/days';
import { habitGrid } from './grid';

describe('habitGrid', () => {
  it.each([
    // Around the leap day: the span from the first Monday to the last Sunday is 370 days.
    ['2024-03-01', '2023-02-27', '2024-03-03'],
    ['2025-03-01', '2024-02-26', '2025-03-02'],
    ['2024-02-29', '2023-02-27', '2024-03-03'],
    ['2026-03-09', '2025-03-10', '2026-03-15'],
    ['2026-03-15', '2025-03-10', '2026-03-15'],
  ])('on %s runs from %s to %s in 53 Monday-first weeks', (today, first, last) => {
    const grid = habitGrid({ type: 'daily' }, new Set(), today);
    expect(grid).toHaveLength(53);
    const cells = grid.flat();
    expect(cells).toHaveLength(371);
    expect(cells[0]?.date).toBe(first);
    expect(cells.at(-1)?.date).toBe(last);
    cells.forEach((c, i) => expect(c.date).toBe(addDays(first, i)));
    grid.forEach((column) => expect(isoWeekday(column[0]!.date)).toBe(1));
    expect(cells.filter((c) => c.date === '2024-02-29')).toHaveLength(
      first <= '2024-02-29' && last >= '2024-02-29' ? 1 : 0,
    );
  });

  it('marks future, ticked, due and unscheduled days', () => {
    // Wednesday 2026-03-11; Monday-Wednesday-Friday habit.
    const last = habitGrid(
      { type: 'weekdays', days: [1, 3, 5] },
      new Set(['2026-03-09', '2026-03-10']),
      '2026-03-11',
    ).at(-1);
    expect(last?.map((c) => c.state)).toEqual([
      'done',
      'done',
      'due',
      'future',
      'future',
      'future',
      'future',
    ]);
    const before = habitGrid({ type: 'weekdays', days: [1] }, new Set(), '2026-03-11').at(-2);
    expect(before?.map((c) => c.state)).toEqual(['due', 'off', 'off', 'off', 'off', 'off', 'off']);
  });
});
