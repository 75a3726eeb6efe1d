import { createHash, randomBytes } from 'node:crypto';
import { startServer, type RunningServer, type StartOptions } from './server.js';

export const CLIENT_ID = 'test-client';
export const CLIENT_SECRET = 'test-secret';
export const REDIRECT = 'http://127.0.0.1:45999';

export interface Reply {
  status: number;
  body: Record<string, unknown> & { [k: string]: unknown };
  text: string;
  headers: Headers;
}

export class Harness {
  constructor(readonly server: RunningServer) {}

  get url(): string {
    return this.server.url;
  }

  async call(method: string, path: string, body?: unknown, token?: string): Promise<Reply> {
    const headers: Record<string, string> = {};
    if (body !== undefined) headers['content-type'] = 'application/json';
    if (token) headers.authorization = `Bearer ${token}`;
    const res = await fetch(this.url + path, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      redirect: 'manual',
    });
    const text = await res.text();
    let parsed: Record<string, unknown>;
    try {
      parsed = text ? (JSON.parse(text) as Record<string, unknown>) : {};
    } catch {
      parsed = {};
    }
    return { status: res.status, body: parsed, text, headers: res.headers };
  }

  async form(path: string, fields: Record<string, string>): Promise<Reply> {
    const res = await fetch(this.url + path, {
      method: 'POST',
      headers: { 'content-type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams(fields).toString(),
      redirect: 'manual',
    });
    const text = await res.text();
    let parsed: Record<string, unknown>;
    try {
      parsed = JSON.parse(text) as Record<string, unknown>;
    } catch {
      parsed = {};
    }
    return { status: res.status, body: parsed, text, headers: res.headers };
  }

  /** Runs the fake Google authorisation as the host does and returns the token reply. */
  async googleAuthorize(scope = 'openid email profile', offline = false) {
    const verifier = randomBytes(48).toString('base64url');
    const challenge = createHash('sha256').update(verifier).digest('base64url');
    const state = randomBytes(24).toString('base64url');
    const q = new URLSearchParams({
      client_id: CLIENT_ID,
      redirect_uri: REDIRECT,
      response_type: 'code',
      scope,
      code_challenge: challenge,
      code_challenge_method: 'S256',
      state,
      nonce: 'n-1',
      ...(offline ? { access_type: 'offline', prompt: 'consent' } : { prompt: 'select_account' }),
    });
    const auth = await this.call('GET', `/google/o/oauth2/v2/auth?${q}`);
    const location = new URL(auth.headers.get('location') ?? 'http://x/');
    return { auth, location, verifier, state };
  }

  async googleToken(fields: Record<string, string>) {
    return this.form('/google/token', {
      client_id: CLIENT_ID,
      client_secret: CLIENT_SECRET,
      ...fields,
    });
  }

  async googleIdToken(identity?: { sub: string; email: string; name: string }): Promise<string> {
    if (identity) await this.call('POST', '/__test/google/next', { identity });
    const { location, verifier } = await this.googleAuthorize();
    const tok = await this.googleToken({
      grant_type: 'authorization_code',
      code: location.searchParams.get('code') ?? '',
      redirect_uri: REDIRECT,
      code_verifier: verifier,
    });
    return tok.body.id_token as string;
  }

  /** Signs in with Google and returns the sign-in reply. */
  async signInGoogle(identity = { sub: '1001', email: 'anna@example.com', name: 'Анна' }) {
    const idToken = await this.googleIdToken(identity);
    const r = await this.call('POST', '/auth/google', {
      id_token: idToken,
      device: DEVICE,
      consent: { age18: true, terms: true },
    });
    if (r.status !== 200) throw new Error(`sign-in failed: ${r.status} ${r.text}`);
    return r.body as {
      access: string;
      refresh: string;
      device_id: string;
      user: Record<string, unknown>;
    };
  }

  close(): Promise<void> {
    return this.server.close();
  }
}

export const DEVICE = { platform: 'linux', app_version: '0.22.0' };

export async function startHarness(opts: StartOptions = {}): Promise<Harness> {
  const server = await startServer({
    port: 0,
    test: true,
    dataDir: null,
    googleClientId: CLIENT_ID,
    googleClientSecret: CLIENT_SECRET,
    ...opts,
  });
  return new Harness(server);
}
