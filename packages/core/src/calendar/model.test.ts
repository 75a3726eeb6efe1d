import { describe, expect, it } from 'vitest';
import { isGoalWeight, writableCalendars } from './model';

describe('calendars that may receive events', () => {
  it('are the local ones and the synchronised Google ones', () => {
    const calendars = [
      { id: 'local', source: 'local', sync_enabled: false },
      { id: 'google-on', source: 'google', sync_enabled: true },
      { id: 'google-off', source: 'google', sync_enabled: false },
    ] as const;
    expect(writableCalendars(calendars).map((c) => c.id)).toEqual(['local', 'google-on']);
  });

  it.each([
    [0, true],
    [2, true],
    [3, false],
    ['1', false],
    [null, false],
  ])('goal weight %s is valid: %s', (value, valid) => {
    expect(isGoalWeight(value)).toBe(valid);
  });
});
