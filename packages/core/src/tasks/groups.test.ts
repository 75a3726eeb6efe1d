import { describe, expect, it } from 'vitest';
import { todayLocal } from '../time';
import {
  compareTasks,
  dropTask,
  dueLabel,
  groupTasks,
  taskGroup,
  visibleGroups,
  type TaskDropChange,
} from './groups';
import type { Task, TaskGroup } from './model';

const TODAY = '2026-03-10';

function task(patch: Partial<Task> = {}): Task {
  return {
    id: patch.id ?? 'x',
    title: 'x',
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
    created_at: '2026-03-01T00:00:00.000Z',
    updated_at: '2026-03-01T00:00:00.000Z',
    deleted_at: null,
    ...patch,
  };
}

describe('taskGroup', () => {
  it.each<[Partial<Task>, TaskGroup]>([
    [{ status: 'done', due_date: '2026-03-01' }, 'done'],
    [{ status: 'done' }, 'done'],
    [{}, 'someday'],
    [{ due_date: '2026-03-09' }, 'overdue'],
    [{ due_date: TODAY }, 'today'],
    [{ due_date: '2026-03-11' }, 'tomorrow'],
    [{ due_date: '2026-03-12' }, 'later'],
    [{ due_date: '2027-01-01' }, 'later'],
  ])('%o → %s', (patch, group) => {
    expect(taskGroup(task(patch), TODAY)).toBe(group);
  });

  it.each<[string, string, TaskGroup]>([
    // 23:30 UTC on the 9th is already the 10th in Moscow, still the 9th in New York.
    ['2026-03-09T23:30:00.000Z', 'Europe/Moscow', 'today'],
    ['2026-03-09T23:30:00.000Z', 'UTC', 'tomorrow'],
    ['2026-03-10T03:30:00.000Z', 'America/New_York', 'tomorrow'],
    ['2026-03-10T04:30:00.000Z', 'America/New_York', 'today'],
    // 14:30 UTC on the 10th is 00:30 on the 11th in Vladivostok: the task is overdue there.
    ['2026-03-10T14:30:00.000Z', 'Asia/Vladivostok', 'overdue'],
    ['2026-03-10T13:59:59.999Z', 'Asia/Vladivostok', 'today'],
  ])('a task due on the 10th at %s in %s is %s', (now, zone, group) => {
    expect(taskGroup(task({ due_date: TODAY }), todayLocal(now, zone))).toBe(group);
  });
});

describe('order within a group', () => {
  it.each<[string, Partial<Task>[], string[]]>([
    [
      'open, due today: timed first, then by priority, then sort',
      [
        { id: 'no-time-p1', due_date: TODAY, priority: 1 },
        { id: 'no-time-p3', due_date: TODAY, priority: 3 },
        { id: 'at-9', due_date: TODAY, due_time: '09:00' },
        { id: 'at-8-p0', due_date: TODAY, due_time: '08:00' },
        { id: 'no-time-p1-sort-1', due_date: TODAY, priority: 1, sort: -1 },
      ],
      ['at-8-p0', 'at-9', 'no-time-p3', 'no-time-p1-sort-1', 'no-time-p1'],
    ],
    [
      'later: by date before time',
      [
        { id: 'b-morning', due_date: '2026-03-20', due_time: '07:00' },
        { id: 'a-no-time', due_date: '2026-03-15' },
        { id: 'b-no-time', due_date: '2026-03-20', priority: 3 },
      ],
      ['a-no-time', 'b-morning', 'b-no-time'],
    ],
    [
      'someday: by priority, then sort',
      [
        { id: 'p0', sort: 0 },
        { id: 'p2-sort2', priority: 2, sort: 2 },
        { id: 'p2-sort1', priority: 2, sort: 1 },
      ],
      ['p2-sort1', 'p2-sort2', 'p0'],
    ],
    [
      'done: the most recently completed first, whatever the dates',
      [
        { id: 'old', status: 'done', done_at: '2026-03-01T10:00:00.000Z', due_date: '2026-01-01' },
        { id: 'new', status: 'done', done_at: '2026-03-09T10:00:00.000Z', priority: 0 },
        { id: 'mid', status: 'done', done_at: '2026-03-05T10:00:00.000Z', priority: 3 },
      ],
      ['new', 'mid', 'old'],
    ],
  ])('%s', (_what, rows, ids) => {
    expect([...rows.map(task)].sort(compareTasks).map((t) => t.id)).toEqual(ids);
  });

  it('groupTasks puts every task in one group, each group in order', () => {
    const groups = groupTasks(
      [
        task({ id: 'd', status: 'done', done_at: '2026-03-09T10:00:00.000Z' }),
        task({ id: 'o2', due_date: '2026-03-09' }),
        task({ id: 'o1', due_date: '2026-03-01' }),
        task({ id: 's' }),
        task({ id: 't', due_date: '2026-03-11' }),
      ],
      TODAY,
    );
    expect(
      Object.fromEntries(Object.entries(groups).map(([g, ts]) => [g, ts.map((t) => t.id)])),
    ).toEqual({
      overdue: ['o1', 'o2'],
      today: [],
      tomorrow: ['t'],
      later: [],
      someday: ['s'],
      done: ['d'],
    });
  });
});

describe('visibleGroups', () => {
  const counts = { overdue: 0, today: 2, tomorrow: 0, later: 0, someday: 1, done: 0 };
  it('shows the non-empty groups, and every group but overdue while dragging', () => {
    expect(visibleGroups(counts, false)).toEqual(['today', 'someday']);
    expect(visibleGroups(counts, true)).toEqual(['today', 'tomorrow', 'later', 'someday', 'done']);
    expect(visibleGroups({ ...counts, overdue: 3 }, true)[0]).toBe('overdue');
  });
});

describe('dueLabel', () => {
  it.each<[Partial<Task>, ReturnType<typeof dueLabel>]>([
    [{}, null],
    [{ due_date: TODAY }, null],
    [
      { due_date: TODAY, due_time: '09:30' },
      { date: null, withYear: false, time: '09:30', overdue: false },
    ],
    [
      { due_date: '2026-03-12' },
      { date: '2026-03-12', withYear: false, time: null, overdue: false },
    ],
    [
      { due_date: '2027-01-02', due_time: '08:00' },
      { date: '2027-01-02', withYear: true, time: '08:00', overdue: false },
    ],
    [{ due_date: '2025-12-30' }, { date: '2025-12-30', withYear: true, time: null, overdue: true }],
    [
      { due_date: '2026-03-01', status: 'done' },
      { date: '2026-03-01', withYear: false, time: null, overdue: false },
    ],
  ])('%o', (patch, label) => {
    expect(dueLabel(task(patch), TODAY)).toEqual(label);
  });
});

describe('dropTask', () => {
  it.each<[string, Partial<Task>, TaskGroup, TaskDropChange | null | 'refused']>([
    ['overdue refuses every drop', { due_date: TODAY }, 'overdue', 'refused'],
    ['overdue refuses a done task too', { status: 'done' }, 'overdue', 'refused'],
    ['done completes an open task', { due_date: '2026-03-01' }, 'done', { status: 'done' }],
    ['done leaves a done task', { status: 'done' }, 'done', null],
    ['today moves an overdue task', { due_date: '2026-03-01' }, 'today', { due_date: TODAY }],
    ['today on a task due today writes nothing', { due_date: TODAY }, 'today', null],
    ['tomorrow', { due_date: TODAY }, 'tomorrow', { due_date: '2026-03-11' }],
    ['later keeps a date after tomorrow', { due_date: '2026-03-15' }, 'later', null],
    [
      'later moves tomorrow to today + 2',
      { due_date: '2026-03-11' },
      'later',
      { due_date: '2026-03-12' },
    ],
    ['later on an undated task', {}, 'later', { due_date: '2026-03-12' }],
    [
      'someday clears the date',
      { due_date: '2026-03-15', due_time: '10:00' },
      'someday',
      { due_date: null },
    ],
    ['someday on an undated task writes nothing', {}, 'someday', null],
    [
      'a done task is reopened and moved',
      { status: 'done', due_date: '2026-03-01' },
      'tomorrow',
      { status: 'open', due_date: '2026-03-11' },
    ],
    [
      'a done task dropped on its own date is only reopened',
      { status: 'done', due_date: TODAY },
      'today',
      { status: 'open' },
    ],
  ])('%s', (_what, patch, group, expected) => {
    const drop = dropTask(task(patch), group, TODAY);
    if (expected === 'refused') expect(drop).toEqual({ accepted: false });
    else expect(drop).toEqual({ accepted: true, change: expected });
  });
});
