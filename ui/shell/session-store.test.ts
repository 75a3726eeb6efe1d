// @vitest-environment node
import { createServer } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startServer, type RunningServer } from '../../dev-service/src/server';
import { ApiClient, HttpError, NoConnectionError } from '../service/api-client';
import { BridgeError } from '../data/host-services';
import { setCurrentLanguage } from '../i18n/translate';
import type { OpenStatus } from '../data/database-client';
import type { Session } from '../data/host-services';
import {
  SessionStore,
  platformOf,
  signInErrorOf,
  stateFromOpenReply,
  type HostAccess,
  type SessionStoreDeps,
  type Status,
} from './session-store';

const CONSENT = { age18: true, terms: true };

let service: RunningServer;
let deadUrl: string;

async function control(path: string, body: unknown = {}): Promise<Response> {
  return fetch(`${service.url}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
}

/** The host's session slot and vault as far as the store sees them (the host is built apart). */
function fakeHost(
  stored: Session | null = null,
  openReply: OpenStatus = { status: 'ok', created: true },
) {
  const calls: string[] = [];
  const host: HostAccess & { stored: Session | null } = {
    stored,
    sessionGet: async () => host.stored,
    sessionSet: async (s) => {
      calls.push(`session_set ${s.refresh_token}`);
      host.stored = s;
    },
    sessionClear: async () => {
      calls.push('session_clear');
      host.stored = null;
    },
    googleSignIn: async () => {
      throw new Error('unused');
    },
    accountDeleteLocal: async (sub) => void calls.push(`account_delete_local ${sub}`),
    openUrl: async (url) => void calls.push(`open ${url}`),
    appVersion: async () => '0.22.0',
  };
  const vault = {
    reply: openReply as OpenStatus | Error,
    open: async (sub: string) => {
      calls.push(`db_open ${sub}`);
      if (vault.reply instanceof Error) throw vault.reply;
      return vault.reply;
    },
    startOver: async (sub: string) => {
      calls.push(`db_start_over ${sub}`);
      return { status: 'ok', created: true } as OpenStatus;
    },
  };
  return { host, vault, calls };
}

function makeStore(
  parts: ReturnType<typeof fakeHost>,
  baseUrls = [service.url],
  options: { fetch?: typeof fetch } & Partial<SessionStoreDeps> = {},
) {
  const { fetch: doFetch, ...deps } = options;
  const store = new SessionStore({
    api: new ApiClient({ baseUrls, fetch: doFetch }),
    host: parts.host,
    vault: parts.vault,
    googleClientId: 'id',
    googleClientSecret: 'secret',
    userAgent: 'Mozilla/5.0 (X11; Linux x86_64)',
    pollIntervalMs: 10,
    reconnectDelayMs: { first: 60_000, max: 60_000 },
    ...deps,
  });
  const seen: Status[] = [];
  store.subscribe(() => {
    const s = store.getState().status;
    if (seen[seen.length - 1] !== s) seen.push(s);
  });
  return { store, seen };
}

/** Whether the service still honours a refresh token (asking rotates it). */
async function honoured(refresh: string): Promise<boolean> {
  const r = await fetch(`${service.url}/auth/refresh`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ refresh }),
  });
  return r.status === 200;
}

/** A fetch whose answers to one path wait until released; the service has answered already. */
function heldFetch(path: string) {
  let release: () => void = () => undefined;
  const released = new Promise<void>((done) => (release = done));
  const replies: Record<string, unknown>[] = [];
  let sent = 0;
  const doFetch: typeof fetch = async (input, init) => {
    const response = await fetch(input, init);
    if (!String(input).endsWith(path)) return response;
    sent += 1;
    replies.push((await response.clone().json()) as Record<string, unknown>);
    await released;
    return response;
  };
  return { doFetch, release, replies, sent: () => sent };
}

async function until(check: () => boolean): Promise<void> {
  for (let i = 0; i < 500 && !check(); i += 1) await new Promise((r) => setTimeout(r, 10));
  expect(check()).toBe(true);
}

/** Signs in through Telegram on a fresh store and returns the stored session. */
async function signedInSession(): Promise<Session> {
  const parts = fakeHost();
  const { store } = makeStore(parts);
  const run = store.signInTelegram(CONSENT);
  await until(() => store.getState().status === 'tg_waiting');
  await control('/__test/telegram/confirm');
  await run;
  return parts.host.stored as Session;
}

beforeAll(async () => {
  service = await startServer({ port: 0, test: true, dataDir: null });
  deadUrl = await new Promise((done) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const a = s.address();
      s.close(() => done(`http://127.0.0.1:${typeof a === 'object' && a ? a.port : 9}`));
    });
  });
});
afterAll(() => service?.close());
beforeEach(async () => {
  await control('/__test/reset');
});

describe('open reply mapping', () => {
  it.each([
    [{ status: 'ok', created: false }, 'ready', null],
    [{ status: 'key_missing' }, 'db_key_missing', null],
    [{ status: 'wrong_key' }, 'db_key_missing', null],
    [
      { status: 'migration_failed', message: 'сбой миграции 0007' },
      'db_error',
      'сбой миграции 0007',
    ],
    // A status this interface does not know shows the error screen instead of loading forever.
    [{ status: 'disk_full' }, 'db_error', 'db_open: disk_full'],
    [{}, 'db_error', 'db_open: undefined'],
    [null, 'db_error', 'db_open: undefined'],
  ] as const)('%j → %s', (reply, status, error) => {
    expect(stateFromOpenReply(reply as unknown as OpenStatus)).toEqual({ status, error });
  });

  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'macos'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'linux'],
  ])('platform of %s is %s', (ua, platform) => {
    expect(platformOf(ua)).toBe(platform);
  });
});

describe('errors in the interface language', () => {
  it('shows host and service texts translated when known, else as they came', async () => {
    setCurrentLanguage('de');
    try {
      expect(signInErrorOf(new BridgeError('вход отменён'))).toBe('Anmeldung abgebrochen');
      expect(signInErrorOf(new HttpError(403, {}, 'Вход отклонён в Telegram.'))).toBe(
        'Die Anmeldung wurde in Telegram abgelehnt.',
      );
      expect(signInErrorOf(new HttpError(500, {}, 'что-то новое'))).toBe('что-то новое');
      expect(signInErrorOf(new Error('x'))).toBe('failed');
      const parts = fakeHost(await signedInSession());
      parts.vault.reply = new BridgeError('ошибка SQLite: database is locked');
      const { store } = makeStore(parts);
      await store.init();
      expect(store.getState()).toMatchObject({
        status: 'db_error',
        error: 'SQLite-Fehler: database is locked',
      });
    } finally {
      setCurrentLanguage('ru');
    }
  });
});

describe('start-up', () => {
  it('shows the sign-in screen without a stored session', async () => {
    const parts = fakeHost();
    const { store, seen } = makeStore(parts);
    await store.init();
    expect(seen).toEqual(['loading', 'signed_out']);
    expect(parts.calls).toEqual([]);
  });

  it('refreshes, stores the rotated token and opens the vault', async () => {
    const session = await signedInSession();
    const parts = fakeHost(session);
    const { store, seen } = makeStore(parts);
    await store.init();
    expect(seen).toEqual(['loading', 'ready']);
    expect(parts.calls[0]).toMatch(/^session_set /);
    expect(parts.calls[1]).toBe(`db_open ${session.google_sub}`);
    expect(parts.host.stored?.refresh_token).not.toBe(session.refresh_token);
    expect(store.getState()).toMatchObject({ offline: false, error: null });
  });

  it('signs out without opening the vault when the refresh token is refused', async () => {
    const session = await signedInSession();
    const parts = fakeHost({ ...session, refresh_token: 'revoked' });
    const { store, seen } = makeStore(parts);
    await store.init();
    expect(seen).toEqual(['loading', 'signed_out']);
    expect(parts.calls).toEqual(['session_clear']);
    expect(store.getState().session).toBeNull();
  });

  it('opens the vault offline when no address answers', async () => {
    const session = await signedInSession();
    const parts = fakeHost(session);
    const { store } = makeStore(parts, [deadUrl]);
    await store.init();
    expect(store.getState()).toMatchObject({ status: 'ready', offline: true });
    expect(parts.calls).toEqual([`db_open ${session.google_sub}`]);
  });

  it.each([502, 503, 500])(
    'opens the vault offline when the refresh meets a server error %i, keeping the session',
    async (code) => {
      const session = await signedInSession();
      const parts = fakeHost(session);
      const { store } = makeStore(parts);
      await control('/__test/faults', { mode: 'fail', status: code, path: '/auth/refresh' });
      await store.init();
      expect(store.getState()).toMatchObject({ status: 'ready', offline: true, error: null });
      expect(parts.calls).toEqual([`db_open ${session.google_sub}`]);
      expect(parts.host.stored).toEqual(session);
    },
  );

  it('comes back online in the background, and on the first request that gets through', async () => {
    const session = await signedInSession();
    const network = { down: true };
    const netFetch: typeof fetch = async (input, init) => {
      if (network.down) throw new TypeError('network down');
      return fetch(input, init);
    };
    // Retries with a growing pause: the service is back, the next attempt notices.
    const background = makeStore(fakeHost(session), [service.url], {
      fetch: netFetch,
      reconnectDelayMs: { first: 20, max: 80 },
    });
    await background.store.init();
    expect(background.store.getState()).toMatchObject({ status: 'ready', offline: true });
    await new Promise((r) => setTimeout(r, 150));
    expect(background.store.getState().offline).toBe(true);
    network.down = false;
    await until(() => !background.store.getState().offline);
    expect(background.store.getState().status).toBe('ready');

    // Far from the next attempt, any successful exchange (a manual sync) ends the offline mode.
    const parts = fakeHost(background.store.getState().session);
    network.down = true;
    const api = new ApiClient({ baseUrls: [service.url], fetch: netFetch });
    const manual = new SessionStore({
      api,
      host: parts.host,
      vault: parts.vault,
      googleClientId: 'id',
      googleClientSecret: 'secret',
      sleep: () => new Promise<void>(() => undefined),
    });
    await manual.init();
    expect(manual.getState().offline).toBe(true);
    network.down = false;
    await api.request('GET', '/me');
    expect(manual.getState()).toMatchObject({ status: 'ready', offline: false });
    await manual.signOut();
  });

  it.each([
    [{ status: 'key_missing' } as OpenStatus, 'db_key_missing', null],
    [{ status: 'migration_failed', message: 'нет места' } as OpenStatus, 'db_error', 'нет места'],
    [new Error('база данных занята'), 'db_error', 'база данных занята'],
  ])('maps the vault answer %s', async (reply, status, error) => {
    const parts = fakeHost(await signedInSession());
    parts.vault.reply = reply;
    const { store } = makeStore(parts);
    await store.init();
    expect(store.getState()).toMatchObject({ status, error });
  });

  it('"Повторить" goes back to loading before trying again', async () => {
    const parts = fakeHost(await signedInSession());
    parts.vault.reply = { status: 'migration_failed', message: 'x' };
    const { store, seen } = makeStore(parts);
    await store.init();
    parts.vault.reply = { status: 'ok', created: false };
    await store.retry();
    expect(seen).toEqual(['loading', 'db_error', 'loading', 'ready']);
  });

  it('a fresh start from the key-missing screen follows the start-over reply', async () => {
    const parts = fakeHost(await signedInSession(), { status: 'wrong_key' });
    const { store } = makeStore(parts);
    await store.init();
    expect(store.getState().status).toBe('db_key_missing');
    await store.startOver();
    expect(store.getState().status).toBe('ready');
  });
});

describe('Telegram sign-in', () => {
  it('waits with the code, then stores the account under its account key and opens the vault', async () => {
    const parts = fakeHost();
    const { store, seen } = makeStore(parts);
    const run = store.signInTelegram(CONSENT);
    await until(() => store.getState().status === 'tg_waiting');
    const login = store.getState().tgLogin;
    expect(login?.confirmCode).toMatch(/^\d{6}$/);
    expect(parts.calls).toContain(`open ${login?.startUrl}`);
    await control('/__test/telegram/confirm', {
      confirm_code: login?.confirmCode,
      telegram_id: '777',
    });
    await run;
    expect(seen).toEqual(['signing_in', 'tg_waiting', 'ready']);
    expect(store.getState()).toMatchObject({ botWelcome: true, tgLogin: null, offline: false });
    expect(parts.host.stored?.google_sub).toBe('tg-777');
    expect(parts.calls).toContain('db_open tg-777');
  });

  it.each([
    ['a refusal in the bot', CONSENT, '/__test/telegram/reject', 'tg_rejected'],
    [
      'a first sign-in without consent',
      { age18: true, terms: false },
      '/__test/telegram/confirm',
      'tg_consent_required',
    ],
  ])('ends %s on the sign-in screen with its code', async (_name, consent, decision, code) => {
    const parts = fakeHost();
    const { store } = makeStore(parts);
    const run = store.signInTelegram(consent);
    await until(() => store.getState().status === 'tg_waiting');
    await control(decision);
    await run;
    expect(store.getState()).toMatchObject({ status: 'signed_out', error: code, tgLogin: null });
    expect(parts.host.stored).toBeNull();
  });

  it('expires when nobody confirms in time', async () => {
    await control('/__test/config', { telegram_ttl_s: 1 });
    const { store } = makeStore(fakeHost());
    await store.signInTelegram(CONSENT);
    expect(store.getState()).toMatchObject({ status: 'signed_out', error: 'tg_expired' });
  });

  it('keeps polling through a lost connection', async () => {
    const parts = fakeHost();
    const { store } = makeStore(parts);
    const run = store.signInTelegram(CONSENT);
    await until(() => store.getState().status === 'tg_waiting');
    await control('/__test/faults', { mode: 'drop', path: '/auth/telegram/poll', count: 3 });
    await control('/__test/telegram/confirm');
    await run;
    expect(store.getState().status).toBe('ready');
  });

  it('cancel returns to the sign-in screen and a later confirmation changes nothing', async () => {
    const parts = fakeHost();
    const { store } = makeStore(parts);
    const run = store.signInTelegram(CONSENT);
    await until(() => store.getState().status === 'tg_waiting');
    store.cancelTelegram();
    await control('/__test/telegram/confirm');
    await run;
    await new Promise((r) => setTimeout(r, 50));
    expect(store.getState()).toMatchObject({ status: 'signed_out', error: null, session: null });
    expect(parts.host.stored).toBeNull();
  });
});

describe('leaving', () => {
  it('sign-out clears the stored session and tells the service', async () => {
    const parts = fakeHost(await signedInSession());
    const { store } = makeStore(parts);
    await store.init();
    const spent = parts.host.stored as Session;
    await store.signOut();
    expect(store.getState()).toMatchObject({ status: 'signed_out', session: null });
    expect(parts.calls).toContain('session_clear');
    // The service forgot the installation: its refresh token no longer works.
    await new Promise((r) => setTimeout(r, 100));
    const r = await fetch(`${service.url}/auth/refresh`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ refresh: spent.refresh_token }),
    });
    expect(r.status).toBe(401);
  });

  it('a sign-out while the start-up refresh is on its way stays signed out, here and at the service', async () => {
    const session = await signedInSession();
    const parts = fakeHost(session);
    const held = heldFetch('/auth/refresh');
    const { store } = makeStore(parts, [service.url], { fetch: held.doFetch });
    const starting = store.init();
    await until(() => held.replies.length === 1);
    await store.signOut();
    held.release();
    await starting;
    expect(store.getState()).toMatchObject({ status: 'signed_out', session: null });
    expect(parts.host.stored).toBeNull();
    expect(parts.calls.filter((c) => c.startsWith('db_open'))).toEqual([]);

    // The next start finds no session, and the token issued meanwhile has been ended too.
    await makeStore(parts).store.init();
    expect(parts.host.stored).toBeNull();
    await new Promise((r) => setTimeout(r, 100));
    expect(await honoured(String(held.replies[0]?.refresh))).toBe(false);
  });

  it('drops what was read for an account whenever the account changes', async () => {
    const parts = fakeHost(await signedInSession());
    const changes: string[] = [];
    const { store } = makeStore(parts, [service.url], {
      onAccountChange: () => changes.push(store.getState().status),
    });
    await store.init();
    expect(changes).toEqual([]);
    await store.signOut();
    expect(changes).toHaveLength(1);
    const run = store.signInTelegram(CONSENT);
    await until(() => store.getState().status === 'tg_waiting');
    await control('/__test/telegram/confirm', { telegram_id: '778' });
    await run;
    // Dropped before the new account's screens read anything.
    expect(changes).toEqual(['signed_out', 'tg_waiting']);
    await store.deleteAccount();
    expect(changes).toHaveLength(3);
  });

  it('account deletion deletes at the service first, then the local files', async () => {
    const parts = fakeHost(await signedInSession());
    const { store } = makeStore(parts);
    await store.init();
    const sub = store.getState().session?.google_sub;
    await store.deleteAccount();
    expect(parts.calls).toContain(`account_delete_local ${sub}`);
    expect(store.getState()).toMatchObject({ status: 'signed_out', session: null });
  });

  it('account deletion without a connection deletes nothing local', async () => {
    const parts = fakeHost(await signedInSession());
    const { store } = makeStore(parts, [deadUrl]);
    await store.init();
    await expect(store.deleteAccount()).rejects.toBeInstanceOf(NoConnectionError);
    expect(parts.calls.some((c) => c.startsWith('account_delete_local'))).toBe(false);
    expect(store.getState().status).toBe('ready');
  });
});
