// The start-up state and the signed-in session: which screen is shown, and the account
// operations that move between those screens.

import {
  ApiClient,
  HttpError,
  NoConnectionError,
  isServiceUnavailable,
  type SessionAccess,
} from '../service/api-client';
import type { OpenStatus } from '../data/database-client';
import { BridgeError, type HostServices, type Session } from '../data/host-services';
import { localizeError } from '../i18n/error-texts';

export type Status =
  'loading' | 'signed_out' | 'signing_in' | 'tg_waiting' | 'db_key_missing' | 'db_error' | 'ready';

export interface TelegramLogin {
  startUrl: string;
  confirmCode: string;
}

export interface SessionState {
  status: Status;
  session: Session | null;
  offline: boolean;
  error: string | null;
  tgLogin: TelegramLogin | null;
  botWelcome: boolean;
}

export interface Consent {
  age18: boolean;
  terms: boolean;
}

/** The one mapping of a `db_open` / `db_start_over` reply to the screen. */
export function stateFromOpenReply(reply: OpenStatus): Pick<SessionState, 'status' | 'error'> {
  switch (reply?.status) {
    case 'ok':
      return { status: 'ready', error: null };
    case 'key_missing':
    case 'wrong_key':
      return { status: 'db_key_missing', error: null };
    case 'migration_failed':
      return { status: 'db_error', error: localizeError(reply.message) };
    default: {
      // A host newer or broken in a way this interface does not know: never wait forever.
      const status: unknown = (reply as { status?: unknown } | null)?.status;
      return { status: 'db_error', error: `db_open: ${String(status)}` };
    }
  }
}

/** The device description sent at sign-in. */
export function platformOf(userAgent: string): 'windows' | 'macos' | 'linux' {
  if (/windows/i.test(userAgent)) return 'windows';
  if (/mac os/i.test(userAgent)) return 'macos';
  return 'linux';
}

/** The error text of a failed sign-in: service and host texts (translated when known), else
 * "failed". */
export function signInErrorOf(e: unknown): string {
  if (e instanceof NoConnectionError || e instanceof HttpError || e instanceof BridgeError) {
    return localizeError(e.message) || 'failed';
  }
  if (typeof e === 'string' && e) return localizeError(e);
  return 'failed';
}

/** The database screen's text for a failure. */
function failureText(e: unknown): string {
  return localizeError(e instanceof Error ? e.message : String(e));
}

interface SignInReply {
  access?: string;
  refresh: string;
  device_id: string;
  user: {
    account_key?: string | null;
    google_sub?: string | null;
    email?: string | null;
    name?: string | null;
  };
  is_new?: boolean;
}

interface TelegramStart {
  start_url: string;
  confirm_code: string;
  poll_token: string;
  expires_at: string;
}

export type HostAccess = Pick<
  HostServices,
  'sessionGet' | 'sessionSet' | 'sessionClear' | 'googleSignIn' | 'accountDeleteLocal' | 'openUrl'
> & { appVersion(): Promise<string> };

export interface VaultAccess {
  open(googleSub: string): Promise<OpenStatus>;
  startOver(googleSub: string): Promise<OpenStatus>;
}

export interface SessionStoreDeps {
  api: ApiClient;
  host: HostAccess;
  vault: VaultAccess;
  googleClientId: string;
  googleClientSecret: string;
  userAgent?: string;
  now?: () => number;
  sleep?: (ms: number) => Promise<void>;
  /** Polling period of a pending Telegram sign-in. */
  pollIntervalMs?: number;
  /** The first and the longest pause between reconnection attempts after an offline start. */
  reconnectDelayMs?: { first: number; max: number };
  /** The signed-in account changed (sign-in, sign-out, deletion): drop what was read for it. */
  onAccountChange?: () => void;
}

const INITIAL: SessionState = {
  status: 'loading',
  session: null,
  offline: false,
  error: null,
  tgLogin: null,
  botWelcome: false,
};

export class SessionStore {
  private state: SessionState = INITIAL;
  private readonly listeners = new Set<() => void>();
  private attempt = 0;
  /** Bumped whenever the account changes; work started for an older one changes nothing. */
  private generation = 0;
  private appVersion: string | null = null;
  private readonly now: () => number;
  private readonly sleep: (ms: number) => Promise<void>;
  private readonly pollIntervalMs: number;

  constructor(private readonly deps: SessionStoreDeps) {
    this.now = deps.now ?? (() => Date.now());
    this.sleep = deps.sleep ?? ((ms) => new Promise((done) => setTimeout(done, ms)));
    this.pollIntervalMs = deps.pollIntervalMs ?? 2000;
    const access: SessionAccess = {
      current: () => this.state.session,
      persist: async (session, replaced) => {
        if (this.state.session !== replaced) return false;
        const generation = this.generation;
        await this.deps.host.sessionSet(session);
        // A sign-out issued meanwhile cleared the slot after this write; it stays cleared.
        if (generation !== this.generation) return false;
        this.set({ session });
        return true;
      },
      signOut: () => this.signOut(),
      reachable: () => {
        if (this.state.offline && this.state.session) this.set({ offline: false });
      },
    };
    deps.api.bindSession(access);
  }

  getState = (): SessionState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<SessionState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** Another account (or none) from now on: older work is void and cached reads are dropped. */
  private accountChanged(): void {
    this.generation += 1;
    this.deps.onAccountChange?.();
  }

  /**
   * Start-up: stored session → token refresh → open the vault. A service that does not answer
   * or answers with a server error is unavailable, not a refusal: the vault opens offline and
   * reconnection is tried in the background.
   */
  async init(): Promise<void> {
    const generation = this.generation;
    const stale = () => generation !== this.generation;
    this.set({ status: 'loading', error: null, offline: false });
    try {
      const session = await this.deps.host.sessionGet();
      if (stale()) return;
      if (!session) {
        this.set({ status: 'signed_out', session: null });
        return;
      }
      this.set({ session });
      try {
        const refreshed = await this.deps.api.refresh();
        if (stale()) return;
        if (!refreshed) {
          // A refused token has signed the user out already; a missing one ends the same way.
          if (this.state.status !== 'signed_out') await this.signOut();
          return;
        }
      } catch (e) {
        if (!isServiceUnavailable(e)) throw e;
        // Any later reply of the service ends this (see `reachable`).
        this.set({ offline: true });
      }
      if (stale()) return;
      const reply = await this.deps.vault.open(session.google_sub);
      if (stale()) return;
      this.set(stateFromOpenReply(reply));
      if (this.state.offline) void this.reconnect(generation);
    } catch (e) {
      if (stale()) return;
      this.set({ status: 'db_error', error: failureText(e) });
    }
  }

  /** Retries the token refresh with a growing pause until the service answers. */
  private async reconnect(generation: number): Promise<void> {
    const { first, max } = this.deps.reconnectDelayMs ?? { first: 2_000, max: 60_000 };
    for (let delay = first; ; delay = Math.min(delay * 2, max)) {
      await this.sleep(delay);
      if (generation !== this.generation || !this.state.offline) return;
      try {
        if (!(await this.deps.api.refresh())) return;
      } catch {
        continue;
      }
      if (generation === this.generation) this.set({ offline: false });
      return;
    }
  }

  /** "Повторить" on the database screen: back to the loading screen, then start-up again. */
  retry(): Promise<void> {
    return this.init();
  }

  private async device(): Promise<{ platform: string; app_version: string }> {
    if (this.appVersion === null) {
      try {
        this.appVersion = await this.deps.host.appVersion();
      } catch {
        this.appVersion = '';
      }
    }
    return {
      platform: platformOf(this.deps.userAgent ?? globalThis.navigator?.userAgent ?? ''),
      app_version: this.appVersion,
    };
  }

  /** Sign-in with Google through the system browser. */
  async signIn(consent: Consent): Promise<void> {
    this.attempt += 1;
    this.set({ status: 'signing_in', error: null, tgLogin: null });
    let reply: SignInReply;
    try {
      const idToken = await this.deps.host.googleSignIn(
        this.deps.googleClientId,
        this.deps.googleClientSecret,
      );
      reply = await this.deps.api.raw<SignInReply>(
        'POST',
        '/auth/google',
        { id_token: idToken, device: await this.device(), consent },
        false,
      );
    } catch (e) {
      this.set({ status: 'signed_out', error: signInErrorOf(e) });
      return;
    }
    await this.complete(reply);
  }

  /** Sign-in with Telegram: start, open the bot, poll every 2 s until confirmed or expired. */
  async signInTelegram(consent: Consent): Promise<void> {
    this.attempt += 1;
    const attempt = this.attempt;
    const current = () => attempt === this.attempt;
    this.set({ status: 'signing_in', error: null, tgLogin: null });
    try {
      const start = await this.deps.api.raw<TelegramStart>(
        'POST',
        '/auth/telegram/start',
        { device: await this.device(), consent },
        false,
      );
      if (!current()) return;
      this.set({
        status: 'tg_waiting',
        tgLogin: { startUrl: start.start_url, confirmCode: start.confirm_code },
      });
      this.deps.host.openUrl(start.start_url).catch(() => undefined);
      const deadline = Date.parse(start.expires_at);
      while (this.now() < deadline) {
        await this.sleep(this.pollIntervalMs);
        if (!current()) return;
        let reply: Partial<SignInReply>;
        try {
          reply = await this.deps.api.raw<Partial<SignInReply>>(
            'POST',
            '/auth/telegram/poll',
            { poll_token: start.poll_token },
            false,
          );
        } catch (e) {
          if (e instanceof NoConnectionError) continue;
          throw e;
        }
        if (!current()) return;
        if (reply.access) {
          this.set({ tgLogin: null, botWelcome: reply.is_new === true });
          await this.complete(reply as SignInReply);
          return;
        }
      }
      if (current()) this.set({ status: 'signed_out', error: 'tg_expired', tgLogin: null });
    } catch (e) {
      if (!current()) return;
      const code = e instanceof HttpError ? e.code : undefined;
      const error =
        code === 'rejected' || code === 'consent_required' || code === 'expired'
          ? `tg_${code}`
          : signInErrorOf(e);
      this.set({ status: 'signed_out', error, tgLogin: null });
    }
  }

  cancelTelegram(): void {
    this.attempt += 1;
    this.set({ status: 'signed_out', error: null, tgLogin: null });
  }

  /** "Открыть Telegram" on the waiting screen. */
  openTelegramAgain(): void {
    const url = this.state.tgLogin?.startUrl;
    if (url) this.deps.host.openUrl(url).catch(() => undefined);
  }

  dismissBotWelcome(): void {
    this.set({ botWelcome: false });
  }

  private async complete(reply: SignInReply): Promise<void> {
    const session: Session = {
      google_sub: reply.user.account_key || reply.user.google_sub || '',
      email: reply.user.email ?? null,
      name: reply.user.name ?? null,
      refresh_token: reply.refresh,
      device_id: reply.device_id,
    };
    try {
      if (!session.google_sub) throw new Error('failed');
      await this.deps.host.sessionSet(session);
    } catch (e) {
      this.set({ status: 'signed_out', error: signInErrorOf(e), tgLogin: null });
      return;
    }
    this.accountChanged();
    const generation = this.generation;
    this.deps.api.setAccess(reply.access ?? null);
    this.set({ session, offline: false });
    try {
      const open = await this.deps.vault.open(session.google_sub);
      if (generation === this.generation) this.set(stateFromOpenReply(open));
    } catch (e) {
      if (generation !== this.generation) return;
      this.set({ status: 'db_error', error: failureText(e) });
    }
  }

  /** Forgets the session here and at the service; the local vault stays. */
  async signOut(): Promise<void> {
    this.attempt += 1;
    this.generation += 1;
    // The newest token known; a refresh still on its way ends the one it brings (ApiClient).
    const refresh = this.state.session?.refresh_token;
    if (refresh) this.deps.api.logout(refresh);
    this.deps.api.setAccess(null);
    this.set({
      status: 'signed_out',
      session: null,
      offline: false,
      error: null,
      tgLogin: null,
      botWelcome: false,
    });
    // Dropped once the account's screens have gone, so nothing reads it again meanwhile.
    this.deps.onAccountChange?.();
    try {
      await this.deps.host.sessionClear();
    } catch {
      // The screen is already the sign-in one; a stale stored session is refused next time.
    }
  }

  /** A restore from the database screen succeeded: the vault is open. */
  afterImport(): void {
    this.set({ status: 'ready', error: null });
  }

  /** "Начать заново": the old file is set aside and a new vault opened. */
  async startOver(): Promise<void> {
    const sub = this.state.session?.google_sub;
    if (!sub) return;
    try {
      this.set(stateFromOpenReply(await this.deps.vault.startOver(sub)));
    } catch (e) {
      this.set({ status: 'db_error', error: failureText(e) });
    }
  }

  /**
   * Deletes the account at the service, then the local files. When the service call fails
   * nothing local is touched and the error is thrown for the page to show.
   */
  async deleteAccount(): Promise<void> {
    const sub = this.state.session?.google_sub;
    if (!sub) return;
    await this.deps.api.request('DELETE', '/me');
    await this.deps.host.accountDeleteLocal(sub);
    this.attempt += 1;
    this.generation += 1;
    this.deps.api.setAccess(null);
    this.set({ ...INITIAL, status: 'signed_out' });
    this.deps.onAccountChange?.();
    await this.deps.host.sessionClear().catch(() => undefined);
  }
}
