import { describe, expect, it } from 'vitest';
import type { Task } from './model';
import {
  areaAfterGoalChoice,
  formatDueLabel,
  priorityMarks,
  taskForm,
  taskFromForm,
  type TaskForm,
} from './editor';

const form = (patch: Partial<TaskForm> = {}): TaskForm => ({
  title: 'x',
  note: '',
  due_date: '',
  due_time: '',
  priority: 0,
  goal_id: null,
  area: null,
  ...patch,
});

describe('taskFromForm', () => {
  it.each<[string, Partial<TaskForm>, ReturnType<typeof taskFromForm>]>([
    ['a blank title cannot be saved', { title: '   ' }, null],
    [
      'trims title and note; a blank note is none; a time without a date is dropped',
      { title: ' Отчёт ', note: '  ', due_time: '10:00', priority: 2, area: 'career' },
      {
        title: 'Отчёт',
        note: null,
        due_date: null,
        due_time: null,
        priority: 2,
        goal_id: null,
        area: 'career',
      },
    ],
    [
      'a date keeps its time',
      { note: ' see mail ', due_date: '2026-03-12', due_time: '10:00', goal_id: 'g' },
      {
        title: 'x',
        note: 'see mail',
        due_date: '2026-03-12',
        due_time: '10:00',
        priority: 0,
        goal_id: 'g',
        area: null,
      },
    ],
  ])('%s', (_what, patch, expected) => {
    expect(taskFromForm(form(patch))).toEqual(expected);
  });

  it('reads a task into the dialog and back unchanged', () => {
    const task = {
      title: 'Отчёт',
      note: null,
      due_date: '2026-03-12',
      due_time: null,
      priority: 3,
      goal_id: 'g',
      area: 'health',
    } as Task;
    expect(taskFromForm(taskForm(task))).toEqual(task);
  });
});

describe('areaAfterGoalChoice', () => {
  it.each<[string, Parameters<typeof areaAfterGoalChoice>, string | null]>([
    [
      'entry: the goal sets the area',
      ['health', 'career', { form: 'entry', areaChosenByHand: false }],
      'health',
    ],
    [
      'entry: a hand-picked area stays',
      ['health', 'career', { form: 'entry', areaChosenByHand: true }],
      'career',
    ],
    ['edit: fills an empty area', ['health', null, { form: 'edit' }], 'health'],
    ['edit: keeps a set area', ['health', 'career', { form: 'edit' }], 'career'],
    [
      'no goal: the area stays',
      [null, 'career', { form: 'entry', areaChosenByHand: false }],
      'career',
    ],
  ])('%s', (_what, args, area) => {
    expect(areaAfterGoalChoice(...args)).toBe(area);
  });
});

describe('row marks and labels', () => {
  it.each([
    [0, '', null],
    [1, '!', 'muted'],
    [2, '!!', 'primary'],
    [3, '!!!', 'danger'],
  ] as const)('priority %i', (p, marks, tone) => {
    expect(priorityMarks(p)).toEqual({ marks, tone });
  });

  it.each([
    [{ date: null, withYear: false, time: '09:30', overdue: false }, 'ru', '09:30'],
    [{ date: '2026-11-25', withYear: false, time: null, overdue: false }, 'ru', '25 нояб.'],
    [
      { date: '2026-11-25', withYear: false, time: '15:00', overdue: false },
      'ru',
      '25 нояб., 15:00',
    ],
    [{ date: '2027-01-02', withYear: true, time: null, overdue: false }, 'ru', '2 янв. 2027 г.'],
    [{ date: '2026-11-25', withYear: false, time: null, overdue: false }, 'en', '25 Nov'],
    [{ date: '2026-11-25', withYear: false, time: null, overdue: false }, 'de', '25. Nov.'],
  ] as const)('%o in %s', (label, language, text) => {
    expect(formatDueLabel(label, language)).toBe(text);
  });
});
