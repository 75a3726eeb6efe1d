import { describe, expect, it } from 'vitest';
import { recentOff, recentPayload, type RecentTask } from './recent';

const task = (fields: Partial<RecentTask>): RecentTask => ({
  id: 't',
  title: 'Задача',
  status: 'open',
  due_date: null,
  due_time: null,
  done_date: null,
  origin_ref: null,
  ...fields,
});

describe('recentPayload', () => {
  const payload = recentPayload({
    today: '2026-03-10',
    mainCurrency: 'RUB',
    transactions: [
      {
        id: 'x1',
        kind: 'expense',
        date: '2026-03-09',
        comment: null,
        amount_minor: 500,
        currency: 'EUR',
        amount_main_minor: 50000,
        category: 'Кафе',
        origin_ref: 'inbox-1',
      },
      {
        id: 'x-old',
        kind: 'expense',
        date: '2026-03-08',
        comment: 'старое',
        amount_minor: 1,
        currency: 'RUB',
        amount_main_minor: 1,
        category: 'Кафе',
        origin_ref: 'inbox-old',
      },
    ],
    food: [
      {
        id: 'f1',
        date: '2026-03-11',
        title: 'Борщ',
        kcal: 300,
        grams: 250,
        meal: 'lunch',
        origin_ref: '',
      },
    ],
    workouts: [
      {
        id: 'w1',
        date: '2026-03-10',
        title: 'Бег',
        kcal: 410,
        duration_sec: 1830,
        origin_ref: 'inbox-2',
      },
    ],
    tasks: [
      task({ id: 'late', due_date: '2026-03-09' }),
      task({ id: 'now', due_date: '2026-03-10', due_time: '15:00' }),
      task({ id: 'next', due_date: '2026-03-11' }),
      task({ id: 'later', due_date: '2026-03-12' }),
      task({
        id: 'done',
        status: 'done',
        due_date: '2026-03-10',
        done_date: '2026-03-10',
        origin_ref: 'inbox-3',
      }),
      task({ id: 'done-before', status: 'done', done_date: '2026-03-08', origin_ref: 'inbox-4' }),
    ],
  });

  it('lists the three dates from tomorrow back', () => {
    expect(payload.dates).toEqual(['2026-03-11', '2026-03-10', '2026-03-09']);
    expect(payload).toMatchObject({ enabled: true, main_currency: 'RUB' });
  });

  it('has one row per entry with the fields of its kind', () => {
    const rows = payload.entries.map((e) => [e.ref, e.date, e.kind, e.category]);
    expect(rows).toEqual([
      ['x1', '2026-03-09', 'expense', 'Кафе'],
      ['f1', '2026-03-11', 'food', null],
      ['w1', '2026-03-10', 'activity', null],
      ['late', '2026-03-10', 'task', 'overdue'],
      ['late:next', '2026-03-11', 'task', 'overdue'],
      ['now', '2026-03-10', 'task', null],
      ['now:next', '2026-03-11', 'task', 'overdue'],
      ['next:next', '2026-03-11', 'task', null],
      ['done', '2026-03-10', 'task', 'done'],
    ]);
    expect(payload.entries[0]).toMatchObject({ title: '', amount_main_minor: 50000, kcal: null });
    expect(payload.entries[2]).toMatchObject({ title: 'Бег', minutes: 31, kcal: 410, meal: null });
    expect(payload.entries[5]).toMatchObject({ meal: '15:00', amount_minor: null });
  });

  it('sends the references of the entries it lists and of every loaded task', () => {
    expect(new Set(payload.applied_refs)).toEqual(
      new Set(['inbox-1', 'inbox-2', 'inbox-3', 'inbox-4']),
    );
  });

  it('tells the service to forget when the reports are off', () => {
    expect(recentOff('EUR')).toEqual({
      enabled: false,
      main_currency: 'EUR',
      dates: [],
      entries: [],
      applied_refs: [],
    });
  });
});
