import { describe, expect, it } from 'vitest';
import { expandEvent, expandEvents } from './expand';
import type { CalendarEvent, EventFields, Occurrence } from './model';
import {
  eventFields,
  planDeleteOccurrence,
  planMoveCalendar,
  planUpdateOccurrence,
  type EventWrite,
} from './series';
import { makeEvent } from './test-events';

const ms = (iso: string) => Date.parse(iso);

/** Applies planned writes to an in-memory table, as the repository does in SQL. */
function apply(rows: CalendarEvent[], writes: EventWrite[]): CalendarEvent[] {
  let table = rows.map((r) => ({ ...r }));
  const del = (pred: (r: CalendarEvent) => boolean) =>
    (table = table.map((r) => (pred(r) && !r.deleted_at ? { ...r, deleted_at: 'now' } : r)));
  for (const w of writes) {
    if (w.op === 'create') table.push(makeEvent({ ...w.fields, id: w.id }));
    if (w.op === 'update') table = table.map((r) => (r.id === w.id ? { ...r, ...w.patch } : r));
    if (w.op === 'delete') del((r) => r.id === w.id);
    if (w.op === 'deleteSeries') del((r) => r.id === w.id || r.recurring_parent_id === w.id);
    if (w.op === 'deleteExceptionsFrom') {
      del((r) => r.recurring_parent_id === w.id && (r.original_start ?? '') >= w.key);
    }
  }
  return table;
}

const window = [ms('2025-03-01T00:00:00Z'), ms('2025-06-01T00:00:00Z')] as const;
const show = (table: CalendarEvent[]) =>
  expandEvents(table, ...window).map((o) => `${o.event.title}@${o.key}`);

const series = makeEvent({
  id: 's',
  title: 'S',
  start_utc: '2025-04-01T07:00:00.000Z',
  end_utc: '2025-04-01T08:00:00.000Z',
  tz: 'Europe/Warsaw',
  rrule: 'FREQ=DAILY;COUNT=5',
  reminders: [10],
  goal_id: 'g',
  goal_weight: 2,
  location: 'Офис',
});
const occ = (e: CalendarEvent, key: string): Occurrence => {
  const o = expandEvent(e, ...window).find((x) => x.key === key);
  if (!o) throw new Error(`no occurrence ${key}`);
  return o;
};
let n = 0;
const newId = () => `n${++n}`;
const K3 = '2025-04-03T07:00:00.000Z';

describe('saving an occurrence', () => {
  it('this: an exception copying the series, the key hidden in the series', () => {
    n = 0;
    const writes = planUpdateOccurrence(series, occ(series, K3), { title: 'X' }, 'this', newId);
    const table = apply([series], writes);
    expect(table.find((r) => r.id === 'n1')).toMatchObject({
      title: 'X',
      start_utc: K3,
      end_utc: '2025-04-03T08:00:00.000Z',
      rrule: null,
      exdates: [],
      recurring_parent_id: 's',
      original_start: K3,
      location: 'Офис',
      reminders: [10],
      goal_id: 'g',
      goal_weight: 2,
      tz: 'Europe/Warsaw',
    });
    expect(show(table)).toEqual([
      'S@2025-04-01T07:00:00.000Z',
      'S@2025-04-02T07:00:00.000Z',
      `X@${K3}`,
      'S@2025-04-04T07:00:00.000Z',
      'S@2025-04-05T07:00:00.000Z',
    ]);
  });

  it('following: two series, COUNT split, exdates on both sides kept where they belong', () => {
    n = 0;
    const s = { ...series, exdates: ['2025-04-02T07:00:00.000Z', '2025-04-04T07:00:00.000Z'] };
    const moved = { start_utc: '2025-04-03T08:00:00.000Z', end_utc: '2025-04-03T09:30:00.000Z' };
    const table = apply([s], planUpdateOccurrence(s, occ(s, K3), moved, 'following', newId));
    expect(table.find((r) => r.id === 's')?.rrule).toBe('FREQ=DAILY;COUNT=2');
    // The left-out 4 April moves with the series, so it stays left out.
    expect(table.find((r) => r.id === 'n1')).toMatchObject({
      rrule: 'FREQ=DAILY;COUNT=3',
      exdates: ['2025-04-04T08:00:00.000Z'],
      recurring_parent_id: null,
      start_utc: '2025-04-03T08:00:00.000Z',
    });
    expect(show(table)).toEqual([
      'S@2025-04-01T07:00:00.000Z',
      'S@2025-04-03T08:00:00.000Z',
      'S@2025-04-05T08:00:00.000Z',
    ]);
  });

  it('following without COUNT cuts the old series by UNTIL; at the first occurrence it goes', () => {
    n = 0;
    const s = { ...series, rrule: 'FREQ=DAILY', exdates: ['2025-04-05T07:00:00.000Z'] };
    const table = apply(
      [s],
      planUpdateOccurrence(s, occ(s, K3), { title: 'N' }, 'following', newId),
    );
    expect(table.find((r) => r.id === 's')?.rrule).toBe('FREQ=DAILY;UNTIL=20250403T085959Z');
    expect(table.find((r) => r.id === 'n1')?.exdates).toEqual(['2025-04-05T07:00:00.000Z']);
    const first = apply([s], planUpdateOccurrence(s, occ(s, s.start_utc!), {}, 'following', newId));
    expect(first.find((r) => r.id === 's')?.deleted_at).toBe('now');
  });

  it('all: the series moves by the offset; the duration follows the patch or the occurrence', () => {
    const later = planUpdateOccurrence(
      series,
      occ(series, K3),
      { start_utc: '2025-04-03T07:30:00.000Z', end_utc: '2025-04-03T09:30:00.000Z' },
      'all',
      newId,
    );
    expect(later).toEqual([
      {
        op: 'update',
        id: 's',
        patch: { start_utc: '2025-04-01T07:30:00.000Z', end_utc: '2025-04-01T09:30:00.000Z' },
      },
    ]);
    const titled = planUpdateOccurrence(series, occ(series, K3), { title: 'T' }, 'all', newId);
    expect(titled).toEqual([
      {
        op: 'update',
        id: 's',
        patch: { title: 'T', start_utc: series.start_utc, end_utc: series.end_utc },
      },
    ]);
  });

  it('all: a moved series keeps its left-out occurrences left out', () => {
    const s = { ...series, rrule: 'FREQ=WEEKLY', exdates: ['2025-03-25T08:00:00.000Z'] };
    const from = {
      ...s,
      start_utc: '2025-03-18T08:00:00.000Z',
      end_utc: '2025-03-18T09:00:00.000Z',
    };
    // Across the change to summer time: 09:00 in winter is 08:00Z, in summer 07:00Z.
    const writes = planUpdateOccurrence(
      from,
      occ(from, '2025-04-01T07:00:00.000Z'),
      { start_utc: '2025-04-01T08:00:00.000Z' },
      'all',
      newId,
    );
    expect(show(apply([from], writes)).filter((x) => x < 'S@2025-04-09')).toEqual([
      'S@2025-03-18T09:00:00.000Z',
      'S@2025-04-01T08:00:00.000Z',
      'S@2025-04-08T08:00:00.000Z',
    ]);
  });

  it.each(['all', 'following'] as const)(
    '%s: a weekly series dragged a day later moves to the new weekday',
    (mode) => {
      n = 0;
      const weekly = {
        ...series,
        rrule: 'FREQ=WEEKLY;BYDAY=TU',
        start_utc: '2025-04-01T07:00:00.000Z',
      };
      const writes = planUpdateOccurrence(
        weekly,
        occ(weekly, '2025-04-08T07:00:00.000Z'),
        { start_utc: '2025-04-09T07:00:00.000Z', end_utc: '2025-04-09T08:00:00.000Z' },
        mode,
        newId,
      );
      const table = apply([weekly], writes);
      const after = show(table).filter((x) => x > 'S@2025-04-08');
      expect(after.slice(0, 2)).toEqual([
        'S@2025-04-09T07:00:00.000Z',
        'S@2025-04-16T07:00:00.000Z',
      ]);
    },
  );

  it('all: an all-day series keeps its dates', () => {
    const s = makeEvent({ id: 'd', start_date: '2025-04-01', rrule: 'FREQ=WEEKLY' });
    const o = occ(s, '2025-04-08');
    const writes = planUpdateOccurrence(
      s,
      o,
      { title: 'W', start_date: '2025-04-09', end_date: '2025-04-10' },
      'all',
      newId,
    );
    expect(writes).toEqual([{ op: 'update', id: 'd', patch: { title: 'W' } }]);
  });

  it('a single event is simply updated, its location kept', () => {
    const single = makeEvent({ id: 'one', start_utc: K3, location: 'Дом' });
    const writes = planUpdateOccurrence(single, occ(single, K3), { title: 'Z' }, 'this', newId);
    expect(writes).toEqual([{ op: 'update', id: 'one', patch: { title: 'Z' } }]);
  });

  it('moving a Google event to another calendar deletes and copies it', () => {
    n = 0;
    const g = { ...series, id: 'g:1', google_id: 'abc', etag: 'x', exdates: [K3] };
    expect(planMoveCalendar(g, { calendar_id: g.calendar_id }, newId)).toBeNull();
    expect(planMoveCalendar({ ...g, google_id: null }, { calendar_id: 'other' }, newId)).toBeNull();
    const writes = planUpdateOccurrence(
      g,
      occ(g, '2025-04-02T07:00:00.000Z'),
      { calendar_id: 'other' },
      'all',
      newId,
    );
    const fields: EventFields = {
      ...eventFields(g),
      calendar_id: 'other',
      google_id: null,
      etag: null,
    };
    expect(writes).toEqual([
      { op: 'deleteSeries', id: 'g:1' },
      { op: 'create', id: 'n1', fields },
    ]);
  });
});

describe('deleting an occurrence', () => {
  it.each([
    ['this', ['2025-04-01', '2025-04-02', '2025-04-04', '2025-04-05']],
    ['following', ['2025-04-01', '2025-04-02']],
    ['all', []],
  ] as const)('%s', (mode, days) => {
    const table = apply([series], planDeleteOccurrence(series, occ(series, K3), mode));
    expect(show(table).map((s) => s.slice(2, 12))).toEqual(days);
  });

  it('following removes the exceptions of the removed occurrences', () => {
    n = 0;
    let table = apply(
      [series],
      planUpdateOccurrence(
        series,
        occ(series, '2025-04-04T07:00:00.000Z'),
        { title: 'E' },
        'this',
        newId,
      ),
    );
    table = apply(table, planDeleteOccurrence(table[0]!, occ(table[0]!, K3), 'following'));
    expect(show(table)).toEqual(['S@2025-04-01T07:00:00.000Z', 'S@2025-04-02T07:00:00.000Z']);
  });

  it('deleting an exception in mode all keeps the replaced occurrence hidden', () => {
    n = 0;
    let table = apply(
      [series],
      planUpdateOccurrence(series, occ(series, K3), { title: 'E' }, 'this', newId),
    );
    // Even when the series lost its exdate in between (e.g. edited on another device).
    table = table.map((r) => (r.id === 's' ? { ...r, exdates: [] } : r));
    const exception = table.find((r) => r.id === 'n1')!;
    const parent = table.find((r) => r.id === 's')!;
    table = apply(table, planDeleteOccurrence(exception, occ(exception, K3), 'all', parent));
    expect(show(table)).not.toContain(`S@${K3}`);
    expect(show(table)).toHaveLength(4);
  });
});
