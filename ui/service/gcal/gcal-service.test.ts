// @vitest-environment node
// The access-token cache and the grant's outcomes, with a controlled clock.

import { describe, expect, it } from 'vitest';
import { DatabaseClient } from '../../data/database-client';
import { GcalService, NOT_CONNECTED, type GcalGrant, type GoogleToken } from './gcal-service';

function setup(replies: (() => Promise<GoogleToken | null>)[]) {
  let now = Date.UTC(2025, 0, 1);
  let asked = 0;
  const stored: Record<string, unknown> = { 'gcal.connected': true };
  const grant: GcalGrant = {
    connect: () => Promise.resolve({ access_token: 'first', expires_in: 3600 }),
    token: () => {
      const reply = replies[asked] ?? replies.at(-1)!;
      asked += 1;
      return reply();
    },
    disconnect: () => Promise.resolve(),
  };
  const svc = new GcalService({
    // Never reached by these paths.
    db: new DatabaseClient(() => Promise.reject(new Error('no database here'))),
    grant,
    settings: {
      get: (k) => Promise.resolve(stored[k] === true),
      set: (k, v) => {
        stored[k] = v;
        return Promise.resolve();
      },
    },
    apiBaseUrl: 'http://127.0.0.1:9/',
    zone: () => 'UTC',
    now: () => now,
  });
  return {
    svc,
    stored,
    asked: () => asked,
    advance: (s: number) => {
      now += s * 1000;
    },
  };
}

const token =
  (t: string, expires_in = 3600) =>
  () =>
    Promise.resolve({ access_token: t, expires_in });

describe('the access token', () => {
  it('is cached until 60 s before it expires, then asked for again', async () => {
    const t = setup([token('a'), token('b')]);
    expect(await t.svc.accessToken()).toBe('a');
    t.advance(3539);
    expect(await t.svc.accessToken()).toBe('a');
    expect(t.asked()).toBe(1);
    t.advance(1);
    expect(await t.svc.accessToken()).toBe('b');
    expect(t.asked()).toBe(2);
    t.svc.dropToken();
    await t.svc.accessToken();
    expect(t.asked()).toBe(3);
  });

  it('fails with not_connected when no grant is stored, and changes nothing else', async () => {
    const t = setup([() => Promise.resolve(null)]);
    await t.svc.load();
    await expect(t.svc.accessToken()).rejects.toThrow(NOT_CONNECTED);
    expect(t.svc.getStatus()).toMatchObject({ connected: true, revoked: false });
    expect(t.stored['gcal.connected']).toBe(true);
  });

  it('a revoked grant marks the link revoked and not connected; other failures do not', async () => {
    const t = setup([
      () => Promise.reject(new Error('ошибка сети: timeout')),
      () => Promise.reject(new Error('revoked: доступ к Google отозван')),
    ]);
    await t.svc.load();
    await expect(t.svc.accessToken()).rejects.toThrow('ошибка сети');
    expect(t.svc.getStatus()).toMatchObject({ connected: true, revoked: false });
    await expect(t.svc.accessToken()).rejects.toThrow(/^revoked/);
    expect(t.svc.getStatus()).toMatchObject({ connected: false, revoked: true });
    expect(t.stored['gcal.connected']).toBe(false);
  });

  it('connecting caches the consent token and clears revoked', async () => {
    const t = setup([() => Promise.reject(new Error('revoked: доступ к Google отозван'))]);
    await t.svc.load();
    await t.svc.accessToken().catch(() => undefined);
    // The run after connecting fails to reach the closed port; only its error is recorded.
    await t.svc.connect();
    expect(t.svc.getStatus()).toMatchObject({ connected: true, revoked: false });
    expect(t.stored['gcal.connected']).toBe(true);
    expect(await t.svc.accessToken()).toBe('first');
  });

  it('stopping the schedule (sign-out) forgets the token and the status', async () => {
    const t = setup([token('a'), token('b')]);
    const stop = t.svc.start({ intervalMs: 3_600_000 });
    await expect.poll(() => t.svc.getStatus().connected).toBe(true);
    expect(await t.svc.accessToken()).toBe('a');
    stop();
    expect(t.svc.getStatus()).toMatchObject({ connected: false, lastError: null });
    expect(await t.svc.accessToken()).toBe('b');
  });
});
