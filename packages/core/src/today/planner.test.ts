import { describe, expect, it } from 'vitest';
import { plannerGoals, plannerTasks, readDayPlan } from './planner';

describe('day planner answer', () => {
  const sent = new Set(['g1', 'g2']);
  const taskGoal = new Map<string, string | null>([
    ['t1', 'g2'],
    ['t2', 'g-not-sent'],
    ['t3', null],
  ]);
  it.each([
    // [case, block, kept block fields or null]
    [
      'its own goal wins',
      { start: '09:00', end: '09:30', task_id: 't1', goal_id: 'g1' },
      { goal_id: 'g1' },
    ],
    [
      'else the task’s goal',
      { start: '09:00', end: '09:30', task_id: 't1', goal_id: null },
      { goal_id: 'g2' },
    ],
    [
      'a goal not sent is dropped',
      { start: '09:00', end: '09:30', task_id: 't2' },
      { goal_id: null },
    ],
    ['no goal at all', { start: '09:00', end: '09:30', task_id: 't3' }, { goal_id: null }],
    [
      'an end not later than the start is dropped',
      { start: '10:00', end: '10:00', task_id: 't1' },
      null,
    ],
    ['an end before the start is dropped', { start: '11:00', end: '10:00' }, null],
    ['a time that is not HH:MM is dropped', { start: '9:00', end: '10:00' }, null],
  ] as const)('%s', (_name, block, expected) => {
    const plan = readDayPlan(
      { note: 'n', plan: [{ title: 'x', reason: 'r', ...block }], skipped: ['t9', 3] },
      sent,
      taskGoal,
    );
    expect(plan.skipped).toEqual(['t9']);
    if (expected === null) expect(plan.blocks).toEqual([]);
    else expect(plan.blocks[0]).toMatchObject(expected);
  });

  it('reads a broken answer as an empty plan', () => {
    expect(readDayPlan(null, sent, taskGoal)).toEqual({ note: '', blocks: [], skipped: [] });
  });
});

describe('day planner candidates', () => {
  it('takes open untimed tasks due by today, highest priority first', () => {
    const base = { status: 'open' as const, due_time: null, goal_id: null };
    const tasks = [
      { ...base, id: 'a', title: 'a', priority: 1 as const, due_date: null },
      { ...base, id: 'b', title: 'b', priority: 3 as const, due_date: '2026-06-10' },
      { ...base, id: 'c', title: 'c', priority: 3 as const, due_date: '2026-06-11' },
      {
        ...base,
        id: 'd',
        title: 'd',
        priority: 2 as const,
        due_date: '2026-06-10',
        due_time: '10:00',
      },
      {
        ...base,
        id: 'e',
        title: 'e',
        priority: 2 as const,
        due_date: '2026-06-01',
        status: 'done' as const,
      },
      { ...base, id: 'f', title: 'f', priority: 0 as const, due_date: '2026-06-02' },
    ];
    expect(plannerTasks(tasks, '2026-06-10').map((t) => t.id)).toEqual(['b', 'a', 'f']);
    const many = Array.from({ length: 45 }, (_, i) => ({ ...tasks[0]!, id: `m${i}` }));
    expect(plannerTasks(many, '2026-06-10')).toHaveLength(40);
  });

  it('orders active goals month, quarter, year, decade', () => {
    const goals = [
      { id: 'y', title: 'y', level: 'year' as const, status: 'active' as const },
      { id: 'm', title: 'm', level: 'month' as const, status: 'active' as const },
      { id: 'd', title: 'd', level: 'decade' as const, status: 'active' as const },
      { id: 'q', title: 'q', level: 'quarter' as const, status: 'active' as const },
      { id: 'p', title: 'p', level: 'month' as const, status: 'paused' as const },
    ];
    expect(plannerGoals(goals).map((g) => g.id)).toEqual(['m', 'q', 'y', 'd']);
  });
});
