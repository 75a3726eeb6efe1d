// Whether this account supports the project: the signed supporter token kept in settings and
// verified with the build's donation key, the service's entitlements, and asking again while a
// donation is pending.

import { pendingPollDelay, supporterTokenParts, type Pending } from '@core/donation';
import type { BotApi } from '../bot/bot-link';

type Sodium = typeof import('libsodium-wrappers');

let sodiumLoad: Promise<Sodium> | null = null;

function sodium(): Promise<Sodium> {
  sodiumLoad ??= import('libsodium-wrappers').then(async (m) => {
    const s = (m as unknown as { default?: Sodium }).default ?? (m as unknown as Sodium);
    await s.ready;
    return s;
  });
  return sodiumLoad;
}

/** True when the token's Ed25519 signature verifies with the key and it names a supporter. */
export async function verifySupporterToken(
  token: string,
  publicKeyBase64: string,
): Promise<boolean> {
  const parts = supporterTokenParts(token);
  if (!parts || !publicKeyBase64) return false;
  const s = await sodium();
  try {
    const key = s.from_base64(publicKeyBase64, s.base64_variants.ORIGINAL);
    return s.crypto_sign_verify_detached(parts.signature, parts.payload, key);
  } catch {
    return false;
  }
}

export interface SupporterState {
  /** False until the stored token or the service has answered. */
  known: boolean;
  supporter: boolean;
  since: string | null;
  pending: Pending;
}

const INITIAL: SupporterState = { known: false, supporter: false, since: null, pending: null };

/** Where the token is kept (`donation.token` of the settings). */
export interface TokenStore {
  get(): Promise<string>;
  set(token: string): Promise<void>;
}

export interface SupporterStoreOptions {
  api: BotApi;
  tokens: TokenStore;
  /** `donationPublicKey` of the build. */
  publicKey: string;
  now?: () => number;
  setTimeout?: (fn: () => void, ms: number) => unknown;
  clearTimeout?: (handle: unknown) => void;
}

interface Entitlements {
  token?: unknown;
  supporter?: unknown;
  supporter_since?: unknown;
  pending?: unknown;
}

function readPending(v: unknown): Pending {
  return v === 'awaiting_payment' || v === 'awaiting_owner' ? v : null;
}

export class SupporterStore {
  private state: SupporterState = INITIAL;
  private readonly listeners = new Set<() => void>();
  private timer: unknown;
  private pendingSince: number | null = null;
  private generation = 0;

  constructor(private readonly opts: SupporterStoreOptions) {}

  getState = (): SupporterState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<SupporterState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of [...this.listeners]) l();
  }

  private now(): number {
    return this.opts.now?.() ?? Date.now();
  }

  private clearTimer(): void {
    if (this.timer === undefined) return;
    (this.opts.clearTimeout ?? ((h) => globalThis.clearTimeout(h as number)))(this.timer);
    this.timer = undefined;
  }

  /**
   * The stored token first (it works offline), then the service: a returned token is verified
   * and kept, a non-supporter's stored token is cleared. While a donation is pending the
   * service is asked again, every 5 s for 15 minutes and every 5 minutes after.
   */
  async refresh(): Promise<void> {
    const generation = this.generation;
    this.clearTimer();
    const stored = await this.opts.tokens.get();
    if (stored && (await verifySupporterToken(stored, this.opts.publicKey))) {
      if (generation !== this.generation) return;
      this.set({ known: true, supporter: true });
    }
    let reply: Entitlements;
    try {
      reply = (await this.opts.api.request<Entitlements>('GET', '/me/entitlements')) ?? {};
    } catch (e) {
      if (generation === this.generation && this.pendingSince !== null) this.schedule();
      throw e;
    }
    if (generation !== this.generation) return;
    const supporter = reply.supporter === true;
    if (typeof reply.token === 'string' && reply.token !== stored) {
      if (await verifySupporterToken(reply.token, this.opts.publicKey))
        await this.opts.tokens.set(reply.token);
    }
    if (!supporter && stored) await this.opts.tokens.set('');
    if (generation !== this.generation) return;
    const pending = readPending(reply.pending);
    this.set({
      known: true,
      supporter,
      since: typeof reply.supporter_since === 'string' ? reply.supporter_since : null,
      pending,
    });
    if (pending) {
      this.pendingSince ??= this.now();
      this.schedule();
    } else this.pendingSince = null;
  }

  private schedule(): void {
    const delay = pendingPollDelay(this.now() - (this.pendingSince ?? this.now()));
    const set = this.opts.setTimeout ?? ((fn, ms) => globalThis.setTimeout(fn, ms));
    this.timer = set(() => {
      this.timer = undefined;
      this.refresh().catch(() => undefined);
    }, delay);
  }

  /** A donation was just reported sent: the banner stops and the service is asked soon. */
  donationSent(pending: Pending = 'awaiting_owner'): void {
    this.set({ pending });
    this.pendingSince = this.now();
    this.clearTimer();
    this.schedule();
  }

  /** Sign-out: nothing of the previous account is kept in memory. */
  reset(): void {
    this.generation += 1;
    this.clearTimer();
    this.pendingSince = null;
    this.set(INITIAL);
  }
}
