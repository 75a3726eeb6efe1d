// @vitest-environment node
import { createServer } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startServer, type RunningServer } from '../../dev-service/src/server';
import type { Session } from '../data/host-services';
import {
  ApiClient,
  HttpError,
  NoConnectionError,
  baseAddresses,
  type SessionAccess,
} from './api-client';

const CONSENT = { age18: true, terms: true };
const DEVICE = { platform: 'linux', app_version: '0.22.0' };

let primary: RunningServer;
let fallback: RunningServer;
let deadUrl: string;

/** An address where nothing listens. */
async function closedPortUrl(): Promise<string> {
  return new Promise((done) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const address = s.address();
      const port = typeof address === 'object' && address ? address.port : 9;
      s.close(() => done(`http://127.0.0.1:${port}`));
    });
  });
}

async function control(server: RunningServer, path: string, body: unknown = {}): Promise<void> {
  const r = await fetch(`${server.url}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  expect(r.ok).toBe(true);
}

/** Records every exchange the client makes, in order, with other events in between. */
function recordingFetch(log: string[]): typeof fetch {
  return async (input, init) => {
    log.push(`${init?.method ?? 'GET'} ${String(input)}`);
    return fetch(input, init);
  };
}

/** A Telegram sign-in through the stand-in's test controls; returns the sign-in reply. */
async function signIn(server: RunningServer): Promise<{ access: string; session: Session }> {
  const client = new ApiClient({ baseUrls: [server.url] });
  const start = await client.raw<{ poll_token: string }>(
    'POST',
    '/auth/telegram/start',
    { device: DEVICE, consent: CONSENT },
    false,
  );
  await control(server, '/__test/telegram/confirm', { poll_token: start.poll_token });
  const reply = await client.raw<{
    access: string;
    refresh: string;
    device_id: string;
    user: { account_key: string };
  }>('POST', '/auth/telegram/poll', { poll_token: start.poll_token }, false);
  return {
    access: reply.access,
    session: {
      google_sub: reply.user.account_key,
      email: null,
      name: null,
      refresh_token: reply.refresh,
      device_id: reply.device_id,
    },
  };
}

function holder(initial: Session, log: string[] = []) {
  const state = { session: initial as Session | null, signedOut: 0 };
  const access: SessionAccess = {
    current: () => state.session,
    persist: async (s, replaced) => {
      if (state.session !== replaced) return false;
      log.push(`persist ${s.refresh_token}`);
      state.session = s;
      return true;
    },
    signOut: () => {
      state.signedOut += 1;
      state.session = null;
    },
  };
  return { state, access };
}

beforeAll(async () => {
  [primary, fallback] = await Promise.all([
    startServer({ port: 0, test: true, dataDir: null }),
    startServer({ port: 0, test: true, dataDir: null }),
  ]);
  deadUrl = await closedPortUrl();
});
afterAll(async () => {
  await Promise.all([primary?.close(), fallback?.close()]);
});
beforeEach(async () => {
  await Promise.all([control(primary, '/__test/reset'), control(fallback, '/__test/reset')]);
});

describe('base addresses', () => {
  it.each([
    ['https://a.example', '', ['https://a.example']],
    [
      'https://a.example/',
      ' https://b.example , ,https://a.example',
      ['https://a.example', 'https://b.example'],
    ],
    [
      'https://a.example',
      'https://b.example,https://b.example',
      ['https://a.example', 'https://b.example'],
    ],
  ])('%s + "%s"', (first, rest, expected) => {
    expect(baseAddresses(first, rest)).toEqual(expected);
  });
});

describe('fail-over', () => {
  it('moves to the fallback when the primary does not answer, and stays there', async () => {
    const log: string[] = [];
    const client = new ApiClient({ baseUrls: [deadUrl, fallback.url], fetch: recordingFetch(log) });
    await expect(client.raw('GET', '/geo', undefined, false)).resolves.toEqual({ country: 'RU' });
    expect(log).toEqual([`GET ${deadUrl}/geo`, `GET ${fallback.url}/geo`]);
    log.length = 0;
    await client.raw('GET', '/geo', undefined, false);
    expect(log).toEqual([`GET ${fallback.url}/geo`]);
  });

  it('does not fail over on an HTTP error', async () => {
    await control(primary, '/__test/faults', { status: 500, path: '/geo' });
    const log: string[] = [];
    const client = new ApiClient({
      baseUrls: [primary.url, fallback.url],
      fetch: recordingFetch(log),
    });
    const error = await client.raw('GET', '/geo', undefined, false).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HttpError);
    expect((error as HttpError).status).toBe(500);
    expect(log).toEqual([`GET ${primary.url}/geo`]);
  });

  it('fails with "Нет связи с сервером" when no address answers', async () => {
    const client = new ApiClient({
      baseUrls: [deadUrl, deadUrl.replace('127.0.0.1', '127.0.0.2')],
    });
    const error = await client.raw('GET', '/geo').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(NoConnectionError);
    expect((error as Error).message).toBe('Нет связи с сервером');
  });
});

describe('replies', () => {
  it('carries status, body and the service message of a refusal', async () => {
    const client = new ApiClient({ baseUrls: [primary.url] });
    const error = (await client
      .raw('POST', '/auth/refresh', { refresh: 'nope' }, false)
      .catch((e: unknown) => e)) as HttpError;
    expect(error).toBeInstanceOf(HttpError);
    expect([error.status, error.code, error.message]).toEqual([
      401,
      'invalid_refresh',
      'Сессия истекла — войдите снова',
    ]);
  });

  it.each([
    [418, 'not json', 'error', 'HTTP 418'],
    [202, 'accepted', 'value', {}],
    [200, '{"a":1}', 'value', { a: 1 }],
    [204, '', 'value', undefined],
  ] as const)('status %i with body %j gives the %s %j', async (status, text, kind, expected) => {
    const client = new ApiClient({
      baseUrls: ['http://service.invalid'],
      fetch: async () => new Response(status === 204 ? null : text, { status }),
    });
    const result = client.raw('GET', '/x');
    if (kind === 'error') await expect(result).rejects.toThrow(expected as string);
    else await expect(result).resolves.toEqual(expected);
  });

  it('treats a dropped connection as no answer and tries the next address', async () => {
    await control(primary, '/__test/faults', { mode: 'drop', path: '/geo' });
    const client = new ApiClient({ baseUrls: [primary.url, fallback.url] });
    await expect(client.raw('GET', '/geo', undefined, false)).resolves.toEqual({ country: 'RU' });
    expect(client.currentBase()).toBe(fallback.url);
  });
});

describe('refresh', () => {
  it('joins concurrent 401s into one refresh and retries both with the new token', async () => {
    const { access, session } = await signIn(primary);
    const log: string[] = [];
    const client = new ApiClient({ baseUrls: [primary.url], fetch: recordingFetch(log) });
    const { access: sessionAccess, state } = holder(session, log);
    client.bindSession(sessionAccess);
    client.setAccess(access);
    await control(primary, '/__test/access/expire');

    const [a, b] = await Promise.all([client.request('GET', '/me'), client.request('GET', '/me')]);
    expect(a).toMatchObject({ has_telegram: true });
    expect(b).toMatchObject({ has_telegram: true });
    expect(log.filter((l) => l.endsWith('/auth/refresh'))).toHaveLength(1);

    // The rotated token is stored before either retry goes out.
    const persisted = log.findIndex((l) => l.startsWith('persist '));
    const retries = log
      .map((l, i) => [l, i] as const)
      .filter(([l]) => l.endsWith('/me'))
      .slice(2);
    expect(retries).toHaveLength(2);
    for (const [, i] of retries) expect(i).toBeGreaterThan(persisted);
    expect(state.session?.refresh_token).not.toBe(session.refresh_token);

    // A restart uses the stored token; the spent one is refused.
    const restarted = new ApiClient({ baseUrls: [primary.url] });
    restarted.bindSession(holder(state.session as Session).access);
    await expect(restarted.request('GET', '/me')).resolves.toMatchObject({ has_telegram: true });
    const stale = new ApiClient({ baseUrls: [primary.url] });
    const staleHolder = holder(session);
    stale.bindSession(staleHolder.access);
    await expect(stale.refresh()).resolves.toBe(false);
    expect(staleHolder.state.signedOut).toBe(1);
  });

  it('retries a 401 answered after a refresh with the new token instead of refreshing again', async () => {
    const { access, session } = await signIn(primary);
    const log: string[] = [];
    // The first /me is answered only after the refresh of the second one has been stored.
    let release: () => void = () => undefined;
    const released = new Promise<void>((done) => (release = done));
    let held = false;
    const base = recordingFetch(log);
    const client = new ApiClient({
      baseUrls: [primary.url],
      fetch: async (input, init) => {
        const response = await base(input, init);
        if (String(input).endsWith('/me') && !held) {
          held = true;
          await released;
        }
        return response;
      },
    });
    const { access: sessionAccess, state } = holder(session, log);
    client.bindSession(sessionAccess);
    client.setAccess(access);
    await control(primary, '/__test/access/expire');

    const slow = client.request('GET', '/me');
    await expect(client.request('GET', '/me')).resolves.toMatchObject({ has_telegram: true });
    release();
    await expect(slow).resolves.toMatchObject({ has_telegram: true });
    expect(log.filter((l) => l.endsWith('/auth/refresh'))).toHaveLength(1);
    expect(log.filter((l) => l.endsWith('/me'))).toHaveLength(4);

    // The one rotation left a token the service still honours.
    const restarted = new ApiClient({ baseUrls: [primary.url] });
    restarted.bindSession(holder(state.session as Session).access);
    await expect(restarted.refresh()).resolves.toBe(true);
  });

  it('returns false without a session and passes a lost connection up', async () => {
    const client = new ApiClient({ baseUrls: [deadUrl] });
    await expect(client.refresh()).resolves.toBe(false);
    const { session } = await signIn(primary);
    const { access, state } = holder(session);
    client.bindSession(access);
    await expect(client.refresh()).rejects.toBeInstanceOf(NoConnectionError);
    expect(state.signedOut).toBe(0);
    expect(state.session).toEqual(session);
  });

  it('signs out when the retried call still meets a refused refresh', async () => {
    const { session } = await signIn(primary);
    const client = new ApiClient({ baseUrls: [primary.url] });
    const h = holder({ ...session, refresh_token: 'spent' });
    client.bindSession(h.access);
    client.setAccess('bogus');
    const error = await client.request('GET', '/me').catch((e: unknown) => e);
    expect((error as HttpError).status).toBe(401);
    expect(h.state.signedOut).toBe(1);
    expect(client.hasAccess()).toBe(false);
  });
});
