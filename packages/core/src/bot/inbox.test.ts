import { describe, expect, it } from 'vitest';
import {
  EMPTY_INBOX_STATS,
  decodeInboxPayload,
  planDrain,
  type InboxAction,
  type ItemOutcome,
} from './inbox';
import { registrationStep } from './register';

describe('decodeInboxPayload', () => {
  const cases: [string, string, InboxAction][] = [
    ['mood', '{"date":"2026-03-10","score":4}', { kind: 'mood', date: '2026-03-10', score: 4 }],
    ['mood', '{"date":"2026-03-10","score":6}', { kind: 'ignore' }],
    ['mood', '{"date":"2026-03-10","score":2.5}', { kind: 'ignore' }],
    ['mood', '{"score":3}', { kind: 'ignore' }],
    [
      'habit',
      '{"date":"2026-03-10","habit_id":"h1"}',
      { kind: 'habit', date: '2026-03-10', habitId: 'h1' },
    ],
    ['habit', '{"date":"2026-03-10"}', { kind: 'ignore' }],
    [
      'entry',
      '{"date":"2026-03-10","entry":{"kind":"water","ml":300}}',
      {
        kind: 'entry',
        date: '2026-03-10',
        entry: { kind: 'water', ml: 300 },
        hour: 12,
        time: null,
      },
    ],
    [
      'entry',
      '{"date":"2026-03-10","hour":8,"time":"08:15","entry":{"kind":"task","text":"хлеб"}}',
      {
        kind: 'entry',
        date: '2026-03-10',
        entry: { kind: 'task', text: 'хлеб' },
        hour: 8,
        time: '08:15',
      },
    ],
    [
      'entry',
      '{"date":"2026-03-10","hour":31,"entry":{"kind":"water","ml":1}}',
      { kind: 'entry', date: '2026-03-10', entry: { kind: 'water', ml: 1 }, hour: 12, time: null },
    ],
    ['entry', '{"date":"2026-03-10","entry":"water"}', { kind: 'ignore' }],
    ['poll', '{"date":"2026-03-10"}', { kind: 'ignore' }],
    ['mood', 'not json', { kind: 'ignore' }],
    ['mood', '[1,2]', { kind: 'ignore' }],
  ];
  it.each(cases)('%s %s', (type, text, action) => {
    expect(decodeInboxPayload(type, text)).toEqual(action);
  });
});

describe('planDrain', () => {
  const texts = {
    failed: (e: string) => `не удалось внести запись: ${e}`,
    lost: (n: number) => `${n} — старым ключом`,
  };
  const outcomes: ItemOutcome[] = [
    { id: 'a', kind: 'done' },
    { id: 'b', kind: 'lost' },
    { id: 'c', kind: 'failed', error: 'нет таблицы' },
    { id: 'd', kind: 'done' },
  ];
  const before = { ...EMPTY_INBOX_STATS, received: 5, applied: 4, failed: 2, lastError: 'x' };

  it('acknowledges applied items for all devices with sync on, lost ones for this device', () => {
    const plan = planDrain(outcomes, before, true, 'T', texts);
    expect(plan.acks).toEqual([
      { ids: ['a', 'd'], scope: 'all' },
      { ids: ['b'], scope: 'device' },
    ]);
    expect(plan).toMatchObject({ queued: 3, resendKey: true });
    expect(plan.stats).toEqual({
      at: 'T',
      received: 9,
      applied: 6,
      failed: 2,
      lastError: '1 — старым ключом',
    });
  });

  it('acknowledges everything for this device only with sync off; a failed item is kept', () => {
    const plan = planDrain(outcomes, before, false, 'T', texts);
    expect(plan.acks).toEqual([{ ids: ['a', 'd', 'b'], scope: 'device' }]);
    expect(plan.acks.flatMap((a) => a.ids)).not.toContain('c');
  });

  it('reports the failure of a drain without lost items, and clears it after a clean one', () => {
    const failed = planDrain([outcomes[2]!], before, false, 'T', texts);
    expect(failed).toMatchObject({ acks: [], queued: 0, resendKey: false });
    expect(failed.stats).toMatchObject({
      failed: 1,
      lastError: 'не удалось внести запись: нет таблицы',
    });
    const clean = planDrain([outcomes[0]!], failed.stats, true, 'U', texts);
    expect(clean.stats).toEqual({ at: 'U', received: 7, applied: 5, failed: 0, lastError: null });
  });
});

describe('registrationStep', () => {
  const memo = { deviceId: 'd1', tz: 'Europe/Moscow', mainCurrency: 'RUB' };
  it.each([
    [null, memo, 'key'],
    [memo, { ...memo, deviceId: 'd2' }, 'key'],
    [memo, { ...memo, tz: 'Europe/Warsaw' }, 'prefs'],
    [memo, { ...memo, mainCurrency: 'EUR' }, 'prefs'],
    [memo, { ...memo }, 'none'],
  ] as const)('%o → %o gives %s', (before, now, step) => {
    expect(registrationStep(before, now)).toBe(step);
  });
});
