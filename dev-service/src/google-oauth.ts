import { createHash, createHmac, timingSafeEqual } from 'node:crypto';
import { ApiError, b64url, redirect, sendHtml, sendJson } from './http.js';
import { SENT, route, type Route } from './router.js';
import { randomToken, type Service } from './service.js';
import { tokenHash, type GoogleIdentity } from './state.js';
import { consentPage, errorPage } from './pages.js';

export const SCOPE_EVENTS = 'https://www.googleapis.com/auth/calendar.events';
export const SCOPE_CALENDAR_LIST = 'https://www.googleapis.com/auth/calendar.calendarlist.readonly';

const CODE_TTL_MS = 10 * 60 * 1000;
const ACCESS_TTL_S = 3599;
const ID_TOKEN_TTL_S = 3600;

interface AuthRequest {
  client_id: string;
  redirect_uri: string;
  scope: string[];
  code_challenge: string;
  code_challenge_method: 'S256' | 'plain';
  state: string | null;
  nonce: string | null;
  offline: boolean;
}

interface CodeRecord extends AuthRequest {
  sub: string;
  granted: string[];
  expires: number;
}

export interface GoogleAccess {
  sub: string;
  scope: string[];
  expires: number;
}

/** What the next authorisation does in test mode (auto-approval otherwise uses the dev identity). */
export interface GoogleNext {
  identity?: GoogleIdentity;
  error?: string;
  /** Scopes the user leaves ticked; absent = everything asked for. */
  scopes?: string[];
}

/** In-memory part of the fake Google: pending consents, codes and access tokens. */
export class GoogleMemory {
  pending = new Map<string, AuthRequest>();
  codes = new Map<string, CodeRecord>();
  access = new Map<string, GoogleAccess>();
  next: GoogleNext | null = null;
  /** The Google account that most recently authorised; test controls default to it. */
  lastSub: string | null = null;

  accessFor(token: string): GoogleAccess | undefined {
    return this.access.get(tokenHash(token));
  }
}

const memories = new WeakMap<Service, GoogleMemory>();
export function googleMemory(svc: Service): GoogleMemory {
  let m = memories.get(svc);
  if (!m) memories.set(svc, (m = new GoogleMemory()));
  return m;
}

export const DEV_IDENTITY: GoogleIdentity = {
  sub: subForEmail('dev@ombrelune.local'),
  email: 'dev@ombrelune.local',
  name: 'Dev User',
};

/** A stable numeric Google-style subject for an e-mail address. */
export function subForEmail(email: string): string {
  const digest = createHash('sha256').update(email.trim().toLowerCase()).digest();
  let digits = '1';
  for (const b of digest) {
    if (digits.length >= 21) break;
    digits += String(b % 10);
  }
  return digits;
}

// --- ID tokens (JWT, HS256 under a per-data-folder secret) ---

export function issueIdToken(
  svc: Service,
  id: GoogleIdentity,
  clientId: string,
  nonce: string | null,
): string {
  const now = Math.floor(svc.opts.now().getTime() / 1000);
  const header = b64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));
  const payload = b64url(
    JSON.stringify({
      iss: svc.baseUrl,
      aud: clientId,
      sub: id.sub,
      email: id.email,
      email_verified: true,
      name: id.name,
      ...(nonce ? { nonce } : {}),
      iat: now,
      exp: now + ID_TOKEN_TTL_S,
    }),
  );
  const sig = createHmac('sha256', svc.state.id_token_secret)
    .update(`${header}.${payload}`)
    .digest('base64url');
  return `${header}.${payload}.${sig}`;
}

/** Checks signature, audience and expiry; returns the identity or throws 401. */
export function verifyIdToken(svc: Service, token: unknown): GoogleIdentity {
  const bad = (why: string) =>
    new ApiError(401, 'invalid_token', `Недействительный токен Google: ${why}`);
  if (typeof token !== 'string') throw new ApiError(400, 'bad_request', 'Нет id_token');
  const parts = token.split('.');
  if (parts.length !== 3) throw bad('формат');
  const [h, p, s] = parts as [string, string, string];
  const want = createHmac('sha256', svc.state.id_token_secret).update(`${h}.${p}`).digest();
  const got = Buffer.from(s, 'base64url');
  if (got.length !== want.length || !timingSafeEqual(got, want)) throw bad('подпись');
  let claims: Record<string, unknown>;
  try {
    claims = JSON.parse(Buffer.from(p, 'base64url').toString('utf8')) as Record<string, unknown>;
  } catch {
    throw bad('формат');
  }
  if (claims.aud !== svc.opts.googleClientId) throw bad('aud');
  if (typeof claims.exp !== 'number' || claims.exp * 1000 <= svc.opts.now().getTime()) {
    throw bad('срок');
  }
  if (typeof claims.sub !== 'string' || typeof claims.email !== 'string') throw bad('поля');
  return {
    sub: claims.sub,
    email: claims.email,
    name: typeof claims.name === 'string' ? claims.name : claims.email,
  };
}

/** Google accepts only loopback redirects for desktop clients; anything else is refused. */
function isLoopbackRedirect(uri: string): boolean {
  try {
    const u = new URL(uri);
    return (
      u.protocol === 'http:' &&
      ['127.0.0.1', 'localhost', '[::1]'].includes(u.hostname) &&
      u.username === '' &&
      u.password === ''
    );
  } catch {
    return false;
  }
}

function redirectWith(redirectUri: string, params: Record<string, string | null>): string {
  const u = new URL(redirectUri);
  for (const [k, v] of Object.entries(params)) if (v !== null) u.searchParams.set(k, v);
  return u.toString();
}

function issueCode(svc: Service, req: AuthRequest, id: GoogleIdentity, granted: string[]): string {
  const mem = googleMemory(svc);
  svc.state.google_identities[id.sub] = id;
  mem.lastSub = id.sub;
  svc.changed();
  const code = `4/${randomToken()}`;
  mem.codes.set(code, {
    ...req,
    sub: id.sub,
    granted,
    expires: svc.opts.now().getTime() + CODE_TTL_MS,
  });
  return code;
}

function tokenError(status: number, error: string, description: string) {
  return { status, body: { error, error_description: description } };
}

export function googleRoutes(svc: Service): Route[] {
  const mem = googleMemory(svc);

  return [
    route('GET', /^\/google\/o\/oauth2\/v2\/auth$/, (ctx) => {
      const q = ctx.url.searchParams;
      const fail = (msg: string) => {
        sendHtml(ctx.res, 400, errorPage('Ошибка 400: invalid_request', msg));
        return SENT;
      };
      const clientId = q.get('client_id') ?? '';
      const redirectUri = q.get('redirect_uri') ?? '';
      if (clientId !== svc.opts.googleClientId) return fail('Неизвестный client_id.');
      if (!isLoopbackRedirect(redirectUri)) return fail('redirect_uri должен вести на loopback.');
      const state = q.get('state');
      const back = (params: Record<string, string | null>) => {
        redirect(ctx.res, redirectWith(redirectUri, { ...params, state }));
        return SENT;
      };
      if (q.get('response_type') !== 'code') return back({ error: 'unsupported_response_type' });
      const scope = (q.get('scope') ?? '').split(' ').filter(Boolean);
      if (scope.length === 0) return back({ error: 'invalid_scope' });
      const challenge = q.get('code_challenge') ?? '';
      const method = q.get('code_challenge_method') ?? 'plain';
      if (
        !/^[A-Za-z0-9._~-]{43,128}$/.test(challenge) ||
        (method !== 'S256' && method !== 'plain')
      ) {
        return back({ error: 'invalid_request' });
      }
      const req: AuthRequest = {
        client_id: clientId,
        redirect_uri: redirectUri,
        scope,
        code_challenge: challenge,
        code_challenge_method: method,
        state,
        nonce: q.get('nonce'),
        offline: q.get('access_type') === 'offline',
      };
      if (svc.opts.test) {
        const next = mem.next ?? {};
        mem.next = null;
        if (next.error) return back({ error: next.error });
        const granted = next.scopes ? scope.filter((s) => next.scopes?.includes(s)) : scope;
        const code = issueCode(svc, req, next.identity ?? DEV_IDENTITY, granted);
        return back({ code, scope: granted.join(' ') });
      }
      const requestId = randomToken();
      mem.pending.set(requestId, req);
      sendHtml(ctx.res, 200, consentPage(requestId, scope, DEV_IDENTITY));
      return SENT;
    }),

    route('POST', /^\/google\/o\/oauth2\/v2\/auth\/decision$/, async (ctx) => {
      const raw = await ctx.form();
      const req = mem.pending.get(raw.request_id ?? '');
      if (!req) {
        sendHtml(ctx.res, 400, errorPage('Запрос устарел', 'Начните вход заново из приложения.'));
        return SENT;
      }
      mem.pending.delete(raw.request_id ?? '');
      if (raw.decision !== 'allow') {
        redirect(
          ctx.res,
          redirectWith(req.redirect_uri, { error: 'access_denied', state: req.state }),
        );
        return SENT;
      }
      const email = (raw.email ?? '').trim() || DEV_IDENTITY.email;
      const identity: GoogleIdentity = {
        sub: subForEmail(email),
        email,
        name: (raw.name ?? '').trim() || email,
      };
      // Calendar scopes are tick boxes on the consent page; sign-in scopes are always granted.
      const unticked = req.scope.filter(
        (s) => (s === SCOPE_EVENTS || s === SCOPE_CALENDAR_LIST) && raw[`scope:${s}`] !== 'on',
      );
      const granted = req.scope.filter((s) => !unticked.includes(s));
      const code = issueCode(svc, req, identity, granted);
      redirect(
        ctx.res,
        redirectWith(req.redirect_uri, { code, scope: granted.join(' '), state: req.state }),
      );
      return SENT;
    }),

    route('POST', /^\/google\/token$/, async (ctx) => {
      const f = await ctx.form();
      const out = exchange(svc, f);
      sendJson(ctx.res, out.status, out.body);
      return SENT;
    }),

    route('POST', /^\/google\/revoke$/, async (ctx) => {
      const f = await ctx.form();
      const token = f.token ?? ctx.url.searchParams.get('token') ?? '';
      const grant = svc.state.google_grants[tokenHash(token)];
      if (grant) {
        grant.revoked = true;
        svc.changed();
        return {};
      }
      if (mem.access.delete(tokenHash(token))) return {};
      sendJson(ctx.res, 400, { error: 'invalid_token', error_description: 'Token is not valid' });
      return SENT;
    }),
  ];
}

function exchange(svc: Service, f: Record<string, string>) {
  const mem = googleMemory(svc);
  if (f.client_id !== svc.opts.googleClientId) {
    return tokenError(401, 'invalid_client', 'The OAuth client was not found.');
  }
  // Installed-application clients may omit the secret; a wrong one is refused.
  if (f.client_secret !== undefined && f.client_secret !== svc.opts.googleClientSecret) {
    return tokenError(401, 'invalid_client', 'Unauthorized');
  }
  const now = svc.opts.now().getTime();

  if (f.grant_type === 'authorization_code') {
    const rec = mem.codes.get(f.code ?? '');
    if (!rec || rec.expires <= now) return tokenError(400, 'invalid_grant', 'Malformed auth code.');
    // A code is single-use whatever the outcome, as at Google.
    mem.codes.delete(f.code ?? '');
    if (rec.client_id !== f.client_id || rec.redirect_uri !== f.redirect_uri) {
      return tokenError(400, 'redirect_uri_mismatch', 'Bad Request');
    }
    const verifier = f.code_verifier ?? '';
    if (!/^[A-Za-z0-9._~-]{43,128}$/.test(verifier)) {
      return tokenError(400, 'invalid_grant', 'Missing code verifier.');
    }
    const expected =
      rec.code_challenge_method === 'S256'
        ? createHash('sha256').update(verifier, 'ascii').digest('base64url')
        : verifier;
    if (expected !== rec.code_challenge) {
      return tokenError(400, 'invalid_grant', 'Invalid code verifier.');
    }
    const identity = svc.state.google_identities[rec.sub];
    const body: Record<string, unknown> = {
      ...issueAccess(svc, rec.sub, rec.granted),
      scope: rec.granted.join(' '),
    };
    if (rec.offline) {
      const refresh = `1//${randomToken()}`;
      svc.state.google_grants[tokenHash(refresh)] = {
        sub: rec.sub,
        scope: rec.granted.join(' '),
        client_id: rec.client_id,
        revoked: false,
      };
      svc.changed();
      body.refresh_token = refresh;
    }
    if (rec.granted.includes('openid') && identity) {
      body.id_token = issueIdToken(svc, identity, rec.client_id, rec.nonce);
    }
    return { status: 200, body };
  }

  if (f.grant_type === 'refresh_token') {
    const grant = svc.state.google_grants[tokenHash(f.refresh_token ?? '')];
    if (!grant || grant.revoked || grant.client_id !== f.client_id) {
      return tokenError(400, 'invalid_grant', 'Token has been expired or revoked.');
    }
    const scope = grant.scope.split(' ').filter(Boolean);
    return { status: 200, body: { ...issueAccess(svc, grant.sub, scope), scope: grant.scope } };
  }

  return tokenError(400, 'unsupported_grant_type', 'Invalid grant_type');
}

function issueAccess(svc: Service, sub: string, scope: string[]) {
  const token = `ya29.${randomToken()}`;
  googleMemory(svc).access.set(tokenHash(token), {
    sub,
    scope,
    expires: svc.opts.now().getTime() + ACCESS_TTL_S * 1000,
  });
  return { access_token: token, expires_in: ACCESS_TTL_S, token_type: 'Bearer' };
}

/** Revokes every calendar grant and access token of a Google account. */
export function revokeGoogle(svc: Service, sub: string): number {
  let n = 0;
  for (const g of Object.values(svc.state.google_grants)) {
    if (g.sub === sub && !g.revoked) {
      g.revoked = true;
      n++;
    }
  }
  const mem = googleMemory(svc);
  for (const [k, a] of mem.access) if (a.sub === sub) mem.access.delete(k);
  svc.changed();
  return n;
}
