import { describe, expect, it } from 'vitest';
import type { Task } from '../tasks/model';
import { focusOf, inboxTasks, leftovers, todayTasks, toggleFocus } from './focus';
import { summaryEntry } from './summary';

const TODAY = '2026-06-10';
let n = 0;
const task = (over: Partial<Task>): Task => ({
  id: `t${++n}`,
  title: over.id ?? `t${n}`,
  note: null,
  due_date: null,
  due_time: null,
  priority: 0,
  status: 'open',
  done_at: null,
  goal_id: null,
  area: null,
  sort: 0,
  origin_ref: null,
  created_at: '2026-06-01T00:00:00.000Z',
  updated_at: '2026-06-01T00:00:00.000Z',
  deleted_at: null,
  ...over,
});

describe('focus tasks', () => {
  it.each([
    // [case, stored, toggled id, result]
    [
      'a star on an empty day',
      { date: '', ids: [] },
      'a',
      { ok: true, focus: { date: TODAY, ids: ['a'] } },
    ],
    [
      'yesterday’s stars are gone',
      { date: '2026-06-09', ids: ['x', 'y', 'z'] },
      'a',
      { ok: true, focus: { date: TODAY, ids: ['a'] } },
    ],
    [
      'a second click removes it',
      { date: TODAY, ids: ['a', 'b'] },
      'a',
      { ok: true, focus: { date: TODAY, ids: ['b'] } },
    ],
    ['a fourth star is refused', { date: TODAY, ids: ['a', 'b', 'c'] }, 'd', { ok: false }],
    [
      'a star can leave a full day',
      { date: TODAY, ids: ['a', 'b', 'c'] },
      'c',
      { ok: true, focus: { date: TODAY, ids: ['a', 'b'] } },
    ],
  ] as const)('%s', (_name, stored, id, expected) => {
    expect(toggleFocus({ date: stored.date, ids: [...stored.ids] }, id, TODAY)).toEqual(expected);
  });

  it('reads the stars of the stored day only', () => {
    expect(focusOf({ date: TODAY, ids: ['a'] }, TODAY)).toEqual(['a']);
    expect(focusOf({ date: '2026-06-09', ids: ['a'] }, TODAY)).toEqual([]);
    expect(focusOf(undefined, TODAY)).toEqual([]);
  });
});

describe('task lists of the day', () => {
  const list = [
    task({ id: 'later', due_date: '2026-06-12' }),
    task({ id: 'today-late', due_date: TODAY, due_time: '18:00' }),
    task({ id: 'today-early', due_date: TODAY, due_time: '09:00' }),
    task({ id: 'overdue', due_date: '2026-06-08' }),
    task({ id: 'done-today', due_date: TODAY, status: 'done', done_at: '2026-06-10T08:00:00Z' }),
    task({ id: 'inbox-1' }),
    task({ id: 'inbox-done', status: 'done', done_at: '2026-06-10T08:00:00Z' }),
    ...Array.from({ length: 9 }, (_, i) => task({ id: `bulk${i}`, due_date: TODAY, sort: i })),
  ];
  const ids = (ts: Task[]) => ts.map((t) => t.id);

  it('lists overdue then today, focus first, at most eight', () => {
    expect(ids(todayTasks(list, TODAY, ['bulk3']))).toEqual([
      'bulk3',
      'overdue',
      'today-early',
      'today-late',
      'bulk0',
      'bulk1',
      'bulk2',
      'bulk4',
    ]);
  });

  it('leftovers are the open tasks due before today', () => {
    expect(ids(leftovers(list, TODAY))).toEqual(['overdue']);
    expect(ids(leftovers(list, '2026-06-13'))).toEqual([
      'overdue',
      'today-early',
      'today-late',
      ...Array.from({ length: 9 }, (_, i) => `bulk${i}`),
      'later',
    ]);
  });

  it('the inbox holds open undated tasks', () => {
    expect(ids(inboxTasks(list))).toEqual(['inbox-1']);
  });
});

describe('day summary entry', () => {
  it.each([
    ['blank and no mood writes nothing', '   ', null, null],
    ['a mood alone', '', 4, { text: null, mood: 4 }],
    [
      'a sentence is trimmed and prefixed',
      '  patience  ',
      null,
      { text: 'Чему научился: patience', mood: null },
    ],
  ] as const)('%s', (_name, sentence, mood, expected) => {
    expect(summaryEntry(sentence, mood, 'Чему научился')).toEqual(expected);
  });
});
