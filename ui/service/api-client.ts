// The one client of the online service: base addresses with fail-over, the in-memory bearer
// token and the rotating refresh token kept in the stored session.

import type { Session } from '../data/host-services';
import { translate } from '../i18n/translate';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export class HttpError extends Error {
  constructor(
    readonly status: number,
    readonly body: Record<string, unknown>,
    message: string,
  ) {
    super(message);
    this.name = 'HttpError';
  }

  /** The `error` code of the body, when the service sent one. */
  get code(): string | undefined {
    return typeof this.body.error === 'string' ? this.body.error : undefined;
  }
}

export class NoConnectionError extends Error {
  constructor() {
    super(translate('common.noConnection'));
    this.name = 'NoConnectionError';
  }
}

/** What the client needs from the holder of the session. */
export interface SessionAccess {
  current(): Session | null;
  /**
   * Replaces `replaced` with `session` (rotated refresh token); resolves once it is persisted,
   * with false when `replaced` is no longer the current session (signed out or switched
   * meanwhile), in which case nothing is stored.
   */
  persist(session: Session, replaced: Session): Promise<boolean>;
  /** The service refused the refresh token. */
  signOut(): Promise<void> | void;
  /** A reply came from the service (it is reachable again after an offline start). */
  reachable?(): void;
}

/** Failures that mean the service is unavailable for now, not that it refused anything. */
export function isServiceUnavailable(e: unknown): boolean {
  return e instanceof NoConnectionError || (e instanceof HttpError && e.status >= 500);
}

/** Primary first, then the fallbacks that are non-empty and differ from the primary. */
export function baseAddresses(primary: string, fallbacks: string): string[] {
  const clean = (url: string) => url.trim().replace(/\/+$/, '');
  const first = clean(primary);
  const out = first ? [first] : [];
  for (const item of fallbacks.split(',')) {
    const url = clean(item);
    if (url && !out.includes(url)) out.push(url);
  }
  return out;
}

async function parseBody(response: Response): Promise<Record<string, unknown>> {
  const text = await response.text();
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export interface ApiClientOptions {
  baseUrls: readonly string[];
  fetch?: typeof fetch;
}

export class ApiClient {
  private readonly bases: readonly string[];
  private readonly doFetch: typeof fetch;
  private lastIndex = 0;
  private access: string | null = null;
  private refreshing: Promise<boolean> | null = null;
  private session: SessionAccess | null = null;

  constructor(options: ApiClientOptions) {
    this.bases = options.baseUrls;
    this.doFetch = options.fetch ?? ((input, init) => globalThis.fetch(input, init));
  }

  /** Connects the client to the session holder (the session store). */
  bindSession(access: SessionAccess): void {
    this.session = access;
  }

  setAccess(token: string | null): void {
    this.access = token;
  }

  hasAccess(): boolean {
    return this.access !== null;
  }

  /** The address that answered last (for tests and diagnostics). */
  currentBase(): string | undefined {
    return this.bases[this.lastIndex];
  }

  /** One exchange with fail-over over the base addresses; no refresh. */
  async raw<T = unknown>(
    method: HttpMethod,
    path: string,
    body?: unknown,
    auth = true,
  ): Promise<T> {
    const headers: Record<string, string> = {};
    if (body !== undefined) headers['content-type'] = 'application/json';
    if (auth && this.access) headers.authorization = `Bearer ${this.access}`;
    const init: RequestInit = {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    };
    const n = this.bases.length;
    let response: Response | undefined;
    for (let step = 0; step < n; step += 1) {
      const index = (this.lastIndex + step) % n;
      try {
        response = await this.doFetch(`${this.bases[index]}${path}`, init);
      } catch {
        continue;
      }
      this.lastIndex = index;
      break;
    }
    if (!response) throw new NoConnectionError();
    if (response.status < 500) this.session?.reachable?.();
    if (response.status === 204) return undefined as T;
    const parsed = await parseBody(response);
    if (response.status === 202) return parsed as T;
    if (response.status < 200 || response.status > 299) {
      const message = typeof parsed.message === 'string' ? parsed.message : '';
      throw new HttpError(response.status, parsed, message || `HTTP ${response.status}`);
    }
    return parsed as T;
  }

  /**
   * An authenticated exchange: refresh first when no token is held, and once after a 401. A 401
   * to a request sent with a token that has been replaced since is retried with the new one: the
   * refresh that replaced it already did the work, and another would rotate the token again.
   */
  async request<T = unknown>(method: HttpMethod, path: string, body?: unknown): Promise<T> {
    if (!this.access) await this.refresh();
    const sentWith = this.access;
    try {
      return await this.raw<T>(method, path, body);
    } catch (e) {
      if (!(e instanceof HttpError && e.status === 401)) throw e;
      const renewed = this.access !== null && this.access !== sentWith;
      if (renewed || (await this.refresh())) return this.raw<T>(method, path, body);
      throw e;
    }
  }

  /** Ends the service session of a refresh token, in the background; failures are ignored. */
  logout(refresh: string): void {
    this.raw('POST', '/auth/logout', { refresh }, false).catch(() => undefined);
  }

  /** A new access token. Concurrent callers share one refresh in flight. */
  refresh(): Promise<boolean> {
    this.refreshing ??= this.runRefresh().finally(() => {
      this.refreshing = null;
    });
    return this.refreshing;
  }

  private async runRefresh(): Promise<boolean> {
    const session = this.session?.current();
    if (!session?.refresh_token) return false;
    let reply: { access: string; refresh: string };
    try {
      reply = await this.raw('POST', '/auth/refresh', { refresh: session.refresh_token }, false);
    } catch (e) {
      // A refusal of a session that was replaced meanwhile says nothing about the current one.
      if (e instanceof HttpError && e.status === 401 && this.session?.current() === session) {
        this.access = null;
        await this.session.signOut();
        return false;
      }
      throw e;
    }
    // The old refresh token is spent: the new one must be stored before anyone relies on it.
    const kept = await this.session?.persist({ ...session, refresh_token: reply.refresh }, session);
    if (!kept) {
      // Signed out (or another account signed in) while the refresh was on its way: the sign-out
      // could only end the spent token, so end the service session with the one just issued.
      this.logout(reply.refresh);
      return false;
    }
    this.access = reply.access;
    return true;
  }
}
