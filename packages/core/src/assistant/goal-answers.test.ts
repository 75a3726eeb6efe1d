import { describe, expect, it } from 'vitest';
import { readSmartAnswer, readSubgoals, rewritePatch } from './goal-answers';

describe('goal assistants’ answers', () => {
  it.each([
    // [case, proposed due, parent due, created due]
    ['a due date after the parent’s takes the parent’s', '2027-03-31', '2026-12-31', '2026-12-31'],
    ['an earlier one stays', '2026-10-31', '2026-12-31', '2026-10-31'],
    ['a parent without a due date leaves it', '2027-03-31', null, '2027-03-31'],
    ['no date stays none', null, '2026-12-31', null],
    ['a date that is not a date is dropped', '31.03.2027', '2026-12-31', null],
  ] as const)('%s', (_name, due, parent, expected) => {
    const [s] = readSubgoals({ subgoals: [{ title: ' Q1 ', due_date: due }] }, parent);
    expect(s).toMatchObject({ title: 'Q1', due_date: expected });
  });

  it('drops sub-goals without a title and reads a broken answer as none', () => {
    expect(readSubgoals({ subgoals: [{ title: '  ' }, 'x'] }, null)).toEqual([]);
    expect(readSubgoals(null, null)).toEqual([]);
  });

  it('a rewrite whose target is not a number leaves the target alone', () => {
    const answer = readSmartAnswer({
      summary: 'ok',
      criteria: [
        { letter: 'S', ok: true, note: 'a' },
        { letter: 'X', ok: false, note: 'b' },
      ],
      rewrites: [
        { title: 'Run 50 km', target_value: 'fifty', metric_unit: 'km', due_date: '2026-12-31' },
      ],
    });
    expect(answer.criteria).toEqual([{ letter: 'S', ok: true, note: 'a' }]);
    expect(rewritePatch(answer.rewrites[0]!)).toEqual({
      title: 'Run 50 km',
      metric_unit: 'km',
      due_date: '2026-12-31',
    });
  });
});
