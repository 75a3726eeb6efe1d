import { describe, expect, it } from 'vitest';
import { businessReminders, experimentGroups, isExperimentOverdue, isKillDue } from './reminders';
import { business, experiment } from './testing';

describe('isKillDue', () => {
  it.each([
    ['active, date today', {}, true],
    ['active, date passed', { kill_date: '2026-03-01' }, true],
    ['active, date tomorrow', { kill_date: '2026-03-11' }, false],
    ['active, no date', { kill_date: null }, false],
    ['closed', { status: 'closed' as const }, false],
    ['deleted', { deleted_at: '2026-03-09T00:00:00.000Z' }, false],
    // The card shows the date and whatever criterion text there is.
    ['active, date without text', { kill_criteria: null }, true],
  ])('%s → %s', (_name, fields, due) => {
    const b = business({
      id: 'b',
      kill_criteria: '10 клиентов',
      kill_date: '2026-03-10',
      ...fields,
    });
    expect(isKillDue(b, '2026-03-10')).toBe(due);
  });
});

describe('experiments', () => {
  it('is overdue while running after its deadline', () => {
    expect(isExperimentOverdue({ decision: null, deadline: '2026-03-09' }, '2026-03-10')).toBe(
      true,
    );
    expect(isExperimentOverdue({ decision: null, deadline: '2026-03-10' }, '2026-03-10')).toBe(
      false,
    );
    expect(isExperimentOverdue({ decision: 'pivot', deadline: '2026-03-01' }, '2026-03-10')).toBe(
      false,
    );
    expect(isExperimentOverdue({ decision: null, deadline: null }, '2026-03-10')).toBe(false);
  });

  it('groups running before decided, newest first, the id breaking ties', () => {
    const rows = [
      experiment({ id: 'a', created_at: '2026-03-01T00:00:00.000Z' }),
      experiment({ id: 'b', created_at: '2026-03-02T00:00:00.000Z', decision: 'close' }),
      experiment({ id: 'c', created_at: '2026-03-03T00:00:00.000Z' }),
      experiment({ id: 'd', created_at: '2026-03-03T00:00:00.000Z' }),
    ];
    const g = experimentGroups(rows);
    expect(g.running.map((e) => e.id)).toEqual(['d', 'c', 'a']);
    expect(g.decided.map((e) => e.id)).toEqual(['b']);
  });
});

describe('businessReminders', () => {
  const long = '🧪'.repeat(5) + 'х'.repeat(200);
  const businesses = [
    business({ id: 'b1', title: 'Кофейня', kill_criteria: '10 клиентов', kill_date: '2026-03-12' }),
    // Today's 10:00 has passed by 11:00 Moscow time.
    business({ id: 'today', kill_criteria: 'x', kill_date: '2026-03-10' }),
    business({ id: 'edge', title: 'Край', kill_criteria: 'y', kill_date: '2026-03-17' }),
    business({ id: 'beyond', kill_criteria: 'z', kill_date: '2026-03-18' }),
    business({ id: 'closed', status: 'closed', kill_criteria: 'x', kill_date: '2026-03-12' }),
    business({ id: 'nodate', kill_criteria: 'x' }),
    business({ id: 'notext', kill_criteria: '  ', kill_date: '2026-03-12' }),
    business({
      id: 'gone',
      kill_criteria: 'x',
      kill_date: '2026-03-12',
      deleted_at: '2026-03-01T00:00:00.000Z',
    }),
  ];
  const experiments = [
    experiment({ id: 'e1', business_id: 'b1', hypothesis: long, deadline: '2026-03-11' }),
    experiment({ id: 'decided', business_id: 'b1', deadline: '2026-03-11', decision: 'continue' }),
    experiment({ id: 'ofClosed', business_id: 'closed', deadline: '2026-03-11' }),
    experiment({ id: 'ofGone', business_id: 'gone', deadline: '2026-03-11' }),
    experiment({ id: 'noDeadline', business_id: 'b1' }),
    experiment({ id: 'past', business_id: 'b1', deadline: '2026-03-09' }),
    experiment({ id: 'todayExp', business_id: 'b1', deadline: '2026-03-10' }),
    experiment({ id: 'late', business_id: 'b1', deadline: '2026-03-18' }),
    experiment({
      id: 'deleted',
      business_id: 'b1',
      deadline: '2026-03-11',
      deleted_at: '2026-03-01T00:00:00.000Z',
    }),
  ];

  it('lists criteria and running deadlines of active businesses in the next seven days at 10:00', () => {
    const now = Date.parse('2026-03-10T08:00:00.000Z');
    const items = businessReminders(businesses, experiments, now, '2026-03-10', 'Europe/Moscow');
    expect(items).toEqual([
      {
        kind: 'kill',
        keyText: 'kill|b1|2026-03-12',
        at: '2026-03-12T07:00:00.000Z',
        businessId: 'b1',
        textKey: 'business.kill.bot',
        params: { title: 'Кофейня', criteria: '10 клиентов' },
        hiddenTitle: '⏳',
      },
      {
        kind: 'kill',
        keyText: 'kill|edge|2026-03-17',
        at: '2026-03-17T07:00:00.000Z',
        businessId: 'edge',
        textKey: 'business.kill.bot',
        params: { title: 'Край', criteria: 'y' },
        hiddenTitle: '⏳',
      },
      {
        kind: 'exp',
        keyText: 'exp|e1|2026-03-11',
        at: '2026-03-11T07:00:00.000Z',
        businessId: 'b1',
        experimentId: 'e1',
        textKey: 'business.exp.bot',
        // 120 characters: five whole emoji and 115 letters.
        params: { title: '🧪'.repeat(5) + 'х'.repeat(115) },
        hiddenTitle: '🧪',
      },
    ]);
  });

  it('keeps today when 10:00 is still ahead, and follows daylight saving in the zone', () => {
    const early = Date.parse('2026-03-10T06:59:59.000Z');
    const keys = businessReminders(
      businesses,
      experiments,
      early,
      '2026-03-10',
      'Europe/Moscow',
    ).map((i) => i.keyText);
    expect(keys).toContain('kill|today|2026-03-10');
    expect(keys).toContain('exp|todayExp|2026-03-10');

    // Berlin moves to summer time on 29 March 2026.
    const around = [
      experiment({ id: 'sat', business_id: 'b1', deadline: '2026-03-28' }),
      experiment({ id: 'sun', business_id: 'b1', deadline: '2026-03-29' }),
    ];
    const at = businessReminders(
      [business({ id: 'b1' })],
      around,
      Date.parse('2026-03-27T12:00:00.000Z'),
      '2026-03-27',
      'Europe/Berlin',
    ).map((i) => i.at);
    expect(at).toEqual(['2026-03-28T09:00:00.000Z', '2026-03-29T08:00:00.000Z']);
  });

  it('a closed business stops both its criterion and its experiment reminders', () => {
    const now = Date.parse('2026-03-10T08:00:00.000Z');
    const closed = businesses.map((b) => (b.id === 'b1' ? { ...b, status: 'closed' as const } : b));
    const keys = businessReminders(closed, experiments, now, '2026-03-10', 'Europe/Moscow').map(
      (i) => i.keyText,
    );
    expect(keys).toEqual(['kill|edge|2026-03-17']);
  });
});
