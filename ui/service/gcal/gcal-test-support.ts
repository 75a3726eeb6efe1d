// Test harness for the Google Calendar sync (Node only): the stand-in's fake Google over
// loopback HTTP, a calendar grant made through its OAuth endpoints (as the host would), and
// direct calls "in Google" for edits the user makes there.

import { createHash, randomBytes } from 'node:crypto';
import type { GoogleEvent } from '@core/gcal';
import { startServer, type RunningServer } from '../../../dev-service/src/server';
import type { GcalGrant, GoogleToken } from './gcal-service';

export const CLIENT_ID = 'gcal-test-client';
export const CLIENT_SECRET = 'gcal-test-secret';
const REDIRECT = 'http://127.0.0.1:45998';
const SCOPES = [
  'https://www.googleapis.com/auth/calendar.events',
  'https://www.googleapis.com/auth/calendar.calendarlist.readonly',
].join(' ');

export function startGoogle(): Promise<RunningServer> {
  return startServer({
    port: 0,
    test: true,
    dataDir: null,
    log: () => undefined,
    googleClientId: CLIENT_ID,
    googleClientSecret: CLIENT_SECRET,
  });
}

export async function control<T = unknown>(
  server: RunningServer,
  path: string,
  body: unknown = {},
): Promise<T> {
  const r = await fetch(`${server.url}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  const text = await r.text();
  if (!r.ok) throw new Error(`${path}: ${r.status} ${text}`);
  return (text ? JSON.parse(text) : null) as T;
}

async function tokenRequest(server: RunningServer, fields: Record<string, string>) {
  const r = await fetch(`${server.url}/google/token`, {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ client_id: CLIENT_ID, client_secret: CLIENT_SECRET, ...fields }),
  });
  return (await r.json()) as Record<string, string | number | undefined>;
}

/** The host's calendar grant played against the stand-in, for one Google account. */
export class StandInGrant implements GcalGrant {
  refreshToken: string | null = null;
  tokenCalls = 0;

  constructor(
    private readonly server: RunningServer,
    readonly sub: string,
  ) {}

  async connect(): Promise<GoogleToken> {
    await control(this.server, '/__test/google/next', {
      identity: { sub: this.sub, email: `${this.sub}@example.com`, name: this.sub },
    });
    const verifier = randomBytes(48).toString('base64url');
    const q = new URLSearchParams({
      client_id: CLIENT_ID,
      redirect_uri: REDIRECT,
      response_type: 'code',
      scope: SCOPES,
      code_challenge: createHash('sha256').update(verifier).digest('base64url'),
      code_challenge_method: 'S256',
      state: 'st',
      access_type: 'offline',
      prompt: 'consent',
    });
    const auth = await fetch(`${this.server.url}/google/o/oauth2/v2/auth?${q}`, {
      redirect: 'manual',
    });
    const code = new URL(auth.headers.get('location') ?? 'http://x/').searchParams.get('code');
    const reply = await tokenRequest(this.server, {
      grant_type: 'authorization_code',
      code: code ?? '',
      redirect_uri: REDIRECT,
      code_verifier: verifier,
    });
    this.refreshToken = String(reply.refresh_token ?? '');
    return { access_token: String(reply.access_token), expires_in: Number(reply.expires_in) };
  }

  async token(): Promise<GoogleToken | null> {
    this.tokenCalls += 1;
    if (!this.refreshToken) return null;
    const reply = await tokenRequest(this.server, {
      grant_type: 'refresh_token',
      refresh_token: this.refreshToken,
    });
    if (reply.error === 'invalid_grant') {
      this.refreshToken = null;
      throw new Error('revoked: доступ к Google отозван');
    }
    if (typeof reply.access_token !== 'string') throw new Error(`token: ${JSON.stringify(reply)}`);
    return { access_token: reply.access_token, expires_in: Number(reply.expires_in) };
  }

  disconnect(): Promise<void> {
    this.refreshToken = null;
    return Promise.resolve();
  }
}

/** The fake Google's account state as the stand-in keeps it. */
export interface GoogleState {
  calendars: { id: string; primary: boolean }[];
  events: Record<string, (GoogleEvent & { status: string })[]>;
}

export async function googleState(server: RunningServer, sub: string): Promise<GoogleState> {
  const r = await fetch(`${server.url}/__test/google/calendar?sub=${encodeURIComponent(sub)}`);
  return (await r.json()) as GoogleState;
}

/** A change made "in Google" by the user (create, patch with `id`, or `delete`). */
export function inGoogle(
  server: RunningServer,
  sub: string,
  body: { calendar_id?: string; id?: string; delete?: boolean; event?: object },
): Promise<GoogleEvent> {
  return control<GoogleEvent>(server, '/__test/google/events', { sub, ...body });
}

/** A call to the fake Calendar API with a fresh token of the grant. */
export async function googleApi<T = unknown>(
  server: RunningServer,
  grant: StandInGrant,
  method: string,
  path: string,
  body?: unknown,
): Promise<{ status: number; body: T }> {
  const token = (await grant.token())?.access_token ?? '';
  grant.tokenCalls -= 1;
  const r = await fetch(`${server.url}/google/calendar/v3${path}`, {
    method,
    headers: {
      authorization: `Bearer ${token}`,
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await r.text();
  return { status: r.status, body: (text ? JSON.parse(text) : null) as T };
}
