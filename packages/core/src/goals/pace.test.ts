import { describe, expect, it } from 'vitest';
import { goalPace } from './pace';

const march = {
  status: 'active' as const,
  created_at: '2026-03-01T08:00:00.000Z',
  due_date: '2026-03-31',
};

describe('goalPace', () => {
  // On 16 March half the span (15 of 30 days) is gone: expected 50.
  it.each([
    [35, { expected: 50, diff: -15, state: 'behind' }],
    [44, { expected: 50, diff: -6, state: 'behind' }],
    [45, { expected: 50, diff: -5, state: 'on_track' }],
    [55, { expected: 50, diff: 5, state: 'on_track' }],
    [56, { expected: 50, diff: 6, state: 'ahead' }],
    [44.5, { expected: 50, diff: -5, state: 'on_track' }],
  ])('at %s %% on 16 March', (progress, pace) => {
    expect(goalPace(march, progress, '2026-03-16')).toEqual(pace);
  });

  it.each([
    [
      'before the start the expected share is 0',
      march,
      '2026-02-20',
      { expected: 0, diff: 10, state: 'ahead' },
    ],
    [
      'after the due date it is 100',
      march,
      '2026-04-10',
      { expected: 100, diff: -90, state: 'behind' },
    ],
    ['no pace without a due date', { ...march, due_date: null }, '2026-03-16', null],
    ['no pace for a paused goal', { ...march, status: 'paused' as const }, '2026-03-16', null],
    ['no pace when due on the start day', { ...march, due_date: '2026-03-01' }, '2026-03-16', null],
    ['no pace when due before the start', { ...march, due_date: '2026-02-01' }, '2026-03-16', null],
  ])('%s', (_what, goal, today, pace) => {
    expect(goalPace(goal, 10, today)).toEqual(pace);
  });
});
