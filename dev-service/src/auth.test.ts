import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DEVICE, REDIRECT, startHarness, type Harness } from './test-support.js';

const CONSENT = { age18: true, terms: true };
let h: Harness;

beforeAll(async () => {
  h = await startHarness();
});
afterAll(() => h.close());
beforeEach(async () => {
  await h.call('POST', '/__test/reset');
});

describe('Google sign-in', () => {
  it('creates an account on the first sign-in and finds it on the next', async () => {
    const first = await h.signInGoogle();
    expect(first.user).toEqual({ google_sub: '1001', email: 'anna@example.com', name: 'Анна' });
    expect(first.user).not.toHaveProperty('account_key');
    expect(first).not.toHaveProperty('is_new');
    const second = await h.signInGoogle();
    expect(second.device_id).not.toBe(first.device_id);
    const me = await h.call('GET', '/me', undefined, second.access);
    expect(me.body).toMatchObject({
      has_google: true,
      has_telegram: false,
      email: 'anna@example.com',
    });
  });

  it.each([
    ['a forged token', async () => 'x.y.z', 401],
    ['no token', async () => undefined, 400],
    [
      'a token with a tampered payload',
      async () => {
        const t = await h.googleIdToken();
        const [a, , c] = t.split('.');
        const p = Buffer.from(
          JSON.stringify({ sub: 'evil', email: 'e@x', aud: 'test-client', exp: 9e9 }),
        ).toString('base64url');
        return `${a}.${p}.${c}`;
      },
      401,
    ],
  ])('refuses %s', async (_name, make, status) => {
    const r = await h.call('POST', '/auth/google', {
      id_token: await make(),
      device: DEVICE,
      consent: CONSENT,
    });
    expect(r.status).toBe(status);
  });

  it('requires consent for a new account only', async () => {
    const id = { sub: '2002', email: 'b@example.com', name: 'B' };
    const noConsent = { age18: true, terms: false };
    const r = await h.call('POST', '/auth/google', {
      id_token: await h.googleIdToken(id),
      device: DEVICE,
      consent: noConsent,
    });
    expect(r.status).toBe(403);
    expect(r.body.error).toBe('consent_required');
    await h.signInGoogle(id);
    const again = await h.call('POST', '/auth/google', {
      id_token: await h.googleIdToken(id),
      device: DEVICE,
      consent: noConsent,
    });
    expect(again.status).toBe(200);
  });
});

describe('refresh rotation', () => {
  it('rotates on every refresh; a spent or unknown token is 401', async () => {
    const s = await h.signInGoogle();
    const r1 = await h.call('POST', '/auth/refresh', { refresh: s.refresh });
    expect(r1.status).toBe(200);
    expect(r1.body.refresh).not.toBe(s.refresh);
    const reuse = await h.call('POST', '/auth/refresh', { refresh: s.refresh });
    expect(reuse.status).toBe(401);
    expect((await h.call('POST', '/auth/refresh', { refresh: 'nope' })).status).toBe(401);
    const r2 = await h.call('POST', '/auth/refresh', { refresh: r1.body.refresh });
    expect(r2.status).toBe(200);
    expect((await h.call('GET', '/me', undefined, r2.body.access as string)).status).toBe(200);
  });

  it('expires access tokens so the client must refresh', async () => {
    await h.call('POST', '/__test/config', { access_ttl_s: 0.2 });
    try {
      const s = await h.signInGoogle();
      expect((await h.call('GET', '/me', undefined, s.access)).status).toBe(200);
      await new Promise((r) => setTimeout(r, 300));
      const late = await h.call('GET', '/me', undefined, s.access);
      expect(late.status).toBe(401);
      expect(late.body.error).toBe('unauthorized');
    } finally {
      await h.call('POST', '/__test/config', { access_ttl_s: 900 });
    }
  });

  it('logout ends the installation: its refresh token and access token stop working', async () => {
    const s = await h.signInGoogle();
    expect((await h.call('POST', '/auth/logout', { refresh: s.refresh })).status).toBe(204);
    expect((await h.call('POST', '/auth/refresh', { refresh: s.refresh })).status).toBe(401);
    expect((await h.call('GET', '/me', undefined, s.access)).status).toBe(401);
    expect((await h.call('POST', '/auth/logout', { refresh: 'unknown' })).status).toBe(204);
  });

  it('survives a restart: the refresh token still works against the same data folder', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'dev-service-'));
    try {
      const a = await startHarness({ dataDir: dir });
      const s = await a.signInGoogle();
      await a.close();
      const b = await startHarness({ dataDir: dir });
      const r = await b.call('POST', '/auth/refresh', { refresh: s.refresh });
      expect(r.status).toBe(200);
      expect((await b.call('GET', '/me', undefined, s.access)).status).toBe(401);
      await b.close();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('Telegram sign-in', () => {
  async function start(consent = CONSENT) {
    const r = await h.call('POST', '/auth/telegram/start', { device: DEVICE, consent });
    expect(r.status).toBe(200);
    return r.body as {
      start_url: string;
      confirm_code: string;
      poll_token: string;
      expires_at: string;
    };
  }
  const poll = (t: string) => h.call('POST', '/auth/telegram/poll', { poll_token: t });

  it('is pending until confirmed, then signs in a new account once', async () => {
    const s = await start();
    expect(s.confirm_code).toMatch(/^\d{6}$/);
    expect(s.start_url).toBe(`${h.url}/tg/confirm?code=${s.confirm_code}`);
    const p = await poll(s.poll_token);
    expect(p.status).toBe(200);
    expect(p.body).not.toHaveProperty('access');
    await h.call('POST', '/__test/telegram/confirm', {
      poll_token: s.poll_token,
      telegram_id: '555',
    });
    const done = await poll(s.poll_token);
    expect(done.body).toMatchObject({
      is_new: true,
      user: { account_key: 'tg-555', google_sub: null },
    });
    expect(done.body.access).toBeTruthy();
    expect((await poll(s.poll_token)).body.error).toBe('expired');

    const s2 = await start({ age18: false, terms: false });
    await h.call('POST', '/__test/telegram/confirm', {
      confirm_code: s2.confirm_code,
      telegram_id: '555',
    });
    const again = await poll(s2.poll_token);
    expect(again.body).toMatchObject({ is_new: false, user: { account_key: 'tg-555' } });
    const me = await h.call('GET', '/me', undefined, again.body.access as string);
    expect(me.body).toMatchObject({ has_telegram: true, has_google: false });
  });

  it('confirms through the page a person sees', async () => {
    const s = await start();
    const page = await h.call('GET', `/tg/confirm?code=${s.confirm_code}`);
    expect(page.status).toBe(200);
    expect(page.text).toContain('Confirm');
    expect(page.text).toContain(s.confirm_code);
    const posted = await h.form('/tg/confirm', {
      code: s.confirm_code,
      decision: 'confirm',
      telegram_id: '777',
      name: 'Пётр',
    });
    expect(posted.status).toBe(200);
    expect((await poll(s.poll_token)).body).toMatchObject({
      user: { account_key: 'tg-777', name: 'Пётр' },
    });
  });

  it.each([
    [
      'rejected',
      403,
      async (s: { poll_token: string }) => {
        await h.call('POST', '/__test/telegram/reject', { poll_token: s.poll_token });
      },
      CONSENT,
    ],
    [
      'consent_required',
      403,
      async (s: { poll_token: string }) => {
        await h.call('POST', '/__test/telegram/confirm', {
          poll_token: s.poll_token,
          telegram_id: '9',
        });
      },
      { age18: true, terms: false },
    ],
    [
      'expired',
      410,
      async () => {
        await new Promise((r) => setTimeout(r, 250));
      },
      CONSENT,
    ],
  ])('ends with %s', async (error, status, act, consent) => {
    await h.call('POST', '/__test/config', { telegram_ttl_s: 0.2 });
    try {
      const s = await start(consent);
      await act(s);
      const r = await poll(s.poll_token);
      expect(r.status).toBe(status);
      expect(r.body.error).toBe(error);
    } finally {
      await h.call('POST', '/__test/config', { telegram_ttl_s: 600 });
    }
  });

  it('answers 404 for an unknown poll token', async () => {
    expect((await poll('nothing')).status).toBe(404);
  });
});

describe('account', () => {
  it('links Google to a Telegram account and signs in by either afterwards', async () => {
    const s = (await h.call('POST', '/auth/telegram/start', { device: DEVICE, consent: CONSENT }))
      .body;
    await h.call('POST', '/__test/telegram/confirm', {
      poll_token: s.poll_token,
      telegram_id: '42',
    });
    const tg = (await h.call('POST', '/auth/telegram/poll', { poll_token: s.poll_token })).body;
    const id = { sub: '3003', email: 'c@example.com', name: 'C' };
    const link = await h.call(
      'POST',
      '/auth/google/link',
      { id_token: await h.googleIdToken(id) },
      tg.access as string,
    );
    expect(link.status).toBe(204);
    const me = await h.call('GET', '/me', undefined, tg.access as string);
    expect(me.body).toMatchObject({ has_telegram: true, has_google: true, email: 'c@example.com' });
    const byGoogle = await h.signInGoogle(id);
    expect(byGoogle.user).toMatchObject({ account_key: 'tg-42', google_sub: '3003' });

    // The same Google account cannot be linked to a second account.
    const other = await h.signInGoogle({ sub: '4004', email: 'd@example.com', name: 'D' });
    const taken = await h.call(
      'POST',
      '/auth/google/link',
      { id_token: await h.googleIdToken(id) },
      other.access,
    );
    expect(taken.status).toBe(409);
  });

  it('deletes the account with everything in it', async () => {
    const s = await h.signInGoogle();
    expect((await h.call('DELETE', '/me', undefined, s.access)).status).toBe(204);
    expect((await h.call('GET', '/me', undefined, s.access)).status).toBe(401);
    expect((await h.call('POST', '/auth/refresh', { refresh: s.refresh })).status).toBe(401);
    const again = await h.signInGoogle();
    expect(again.device_id).toBeTruthy();
  });

  it.each([
    ['ok', '  хорошо  ', 204],
    ['too short', ' ab ', 400],
    ['not text', 5, 400],
  ])('feedback %s', async (_n, text, status) => {
    const s = await h.signInGoogle();
    expect((await h.call('POST', '/feedback', { text }, s.access)).status).toBe(status);
  });

  it('needs a bearer token for account calls', async () => {
    for (const [m, p] of [
      ['GET', '/me'],
      ['DELETE', '/me'],
      ['POST', '/feedback'],
    ] as const) {
      expect((await h.call(m, p, m === 'GET' ? undefined : {})).status).toBe(401);
    }
  });
});

describe('fake Google OAuth', () => {
  it('redirects to the loopback address with code and state, and checks the PKCE verifier', async () => {
    const { location, verifier, state } = await h.googleAuthorize();
    expect(location.origin).toBe(REDIRECT);
    expect(location.searchParams.get('state')).toBe(state);
    const code = location.searchParams.get('code') ?? '';
    const wrong = await h.googleToken({
      grant_type: 'authorization_code',
      code,
      redirect_uri: REDIRECT,
      code_verifier: `${verifier.slice(0, -1)}A`,
    });
    expect(wrong.body.error).toBe('invalid_grant');
    // A code is single-use even after a failed exchange.
    const retry = await h.googleToken({
      grant_type: 'authorization_code',
      code,
      redirect_uri: REDIRECT,
      code_verifier: verifier,
    });
    expect(retry.body.error).toBe('invalid_grant');

    const ok = await h.googleAuthorize();
    const tok = await h.googleToken({
      grant_type: 'authorization_code',
      code: ok.location.searchParams.get('code') ?? '',
      redirect_uri: REDIRECT,
      code_verifier: ok.verifier,
    });
    expect(tok.status).toBe(200);
    expect(tok.body).toMatchObject({ expires_in: 3599, scope: 'openid email profile' });
    expect(tok.body.id_token).toBeTruthy();
    expect(tok.body).not.toHaveProperty('refresh_token');
  });

  it('issues a refresh token for the offline grant, refreshes, and refuses it once revoked', async () => {
    const scope =
      'https://www.googleapis.com/auth/calendar.events https://www.googleapis.com/auth/calendar.calendarlist.readonly';
    const { location, verifier } = await h.googleAuthorize(scope, true);
    const tok = await h.googleToken({
      grant_type: 'authorization_code',
      code: location.searchParams.get('code') ?? '',
      redirect_uri: REDIRECT,
      code_verifier: verifier,
    });
    expect(tok.body.scope).toBe(scope);
    const refresh = tok.body.refresh_token as string;
    const r = await h.googleToken({ grant_type: 'refresh_token', refresh_token: refresh });
    expect(r.body.access_token).toBeTruthy();
    expect(r.body).not.toHaveProperty('refresh_token');
    // Revoking another account's grants leaves this one alone.
    await h.call('POST', '/__test/google/revoke', { sub: 'someone-else' });
    expect(
      (await h.googleToken({ grant_type: 'refresh_token', refresh_token: refresh })).status,
    ).toBe(200);
    await h.form('/google/revoke', { token: refresh });
    const revoked = await h.googleToken({ grant_type: 'refresh_token', refresh_token: refresh });
    expect(revoked.body.error).toBe('invalid_grant');
  });

  it('passes denial and unticked scopes through the test control', async () => {
    await h.call('POST', '/__test/google/next', { error: 'access_denied' });
    const denied = await h.googleAuthorize();
    expect(denied.location.searchParams.get('error')).toBe('access_denied');
    expect(denied.location.searchParams.get('code')).toBeNull();
    await h.call('POST', '/__test/google/next', {
      scopes: ['https://www.googleapis.com/auth/calendar.calendarlist.readonly'],
    });
    const partial = await h.googleAuthorize(
      'https://www.googleapis.com/auth/calendar.events https://www.googleapis.com/auth/calendar.calendarlist.readonly',
      true,
    );
    const tok = await h.googleToken({
      grant_type: 'authorization_code',
      code: partial.location.searchParams.get('code') ?? '',
      redirect_uri: REDIRECT,
      code_verifier: partial.verifier,
    });
    expect(tok.body.scope).not.toContain('calendar.events');
  });

  it.each([
    ['a foreign redirect', { redirect_uri: 'https://evil.example/cb' }],
    ['an unknown client', { client_id: 'other' }],
  ])('shows an error page instead of redirecting for %s', async (_n, override) => {
    const q = new URLSearchParams({
      client_id: 'test-client',
      redirect_uri: REDIRECT,
      response_type: 'code',
      scope: 'openid',
      code_challenge: 'a'.repeat(43),
      code_challenge_method: 'S256',
      state: 's',
      ...override,
    });
    const r = await h.call('GET', `/google/o/oauth2/v2/auth?${q}`);
    expect(r.status).toBe(400);
    expect(r.headers.get('location')).toBeNull();
  });

  it.each([
    ['wrong client secret', { client_secret: 'bad' }, 'invalid_client'],
    ['unknown grant', { grant_type: 'password' }, 'unsupported_grant_type'],
  ])('token endpoint refuses %s', async (_n, fields, error) => {
    const r = await h.googleToken({ grant_type: 'refresh_token', refresh_token: 'x', ...fields });
    expect(r.body.error).toBe(error);
  });

  it('shows a consent page with Allow and Deny outside test mode', async () => {
    const plain = await startHarness({ test: false });
    try {
      const { auth } = await plain.googleAuthorize();
      expect(auth.status).toBe(200);
      const requestId = /name="request_id" value="([^"]+)"/.exec(auth.text)?.[1] ?? '';
      const deny = await plain.form('/google/o/oauth2/v2/auth/decision', {
        request_id: requestId,
        decision: 'deny',
      });
      expect(new URL(deny.headers.get('location') ?? '').searchParams.get('error')).toBe(
        'access_denied',
      );
      expect((await plain.call('POST', '/__test/reset')).status).toBe(404);

      // Allow with the calendar-list box unticked: the grant leaves that scope out.
      const events = 'https://www.googleapis.com/auth/calendar.events';
      const list = 'https://www.googleapis.com/auth/calendar.calendarlist.readonly';
      const again = await plain.googleAuthorize(`${events} ${list}`, true);
      const id = /name="request_id" value="([^"]+)"/.exec(again.auth.text)?.[1] ?? '';
      const allow = await plain.form('/google/o/oauth2/v2/auth/decision', {
        request_id: id,
        decision: 'allow',
        email: 'me@example.com',
        [`scope:${events}`]: 'on',
      });
      const back = new URL(allow.headers.get('location') ?? '');
      expect(back.searchParams.get('state')).toBe(again.state);
      const tok = await plain.googleToken({
        grant_type: 'authorization_code',
        code: back.searchParams.get('code') ?? '',
        redirect_uri: REDIRECT,
        code_verifier: again.verifier,
      });
      expect(tok.body.scope).toBe(events);
      expect(tok.body.refresh_token).toBeTruthy();
    } finally {
      await plain.close();
    }
  });
});
