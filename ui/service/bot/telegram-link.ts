// The Telegram bot link of the account: its status, linking through a link the user opens in
// Telegram (polled every 3 s for at most 10 minutes), and unlinking.

import type { BotApi } from './bot-link';

export type TelegramLinkState =
  /** Not asked yet in this run. */
  | { status: 'unknown' }
  /** The status could not be read: linking is unavailable. */
  | { status: 'offline' }
  | { status: 'linked' }
  | { status: 'unlinked' }
  /** A link was handed out; the bot has not confirmed it yet. */
  | { status: 'waiting'; url: string }
  /** Ten minutes passed without confirmation. */
  | { status: 'expired' };

export const LINK_POLL_MS = 3_000;
export const LINK_TTL_MS = 10 * 60_000;

export interface LinkTimers {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  now(): number;
}

const realTimers: LinkTimers = {
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (h) => globalThis.clearTimeout(h as ReturnType<typeof setTimeout>),
  now: () => Date.now(),
};

export interface TelegramLinkOptions {
  api: BotApi;
  /** Opens an address in the system (the host's opener). */
  openUrl: (url: string) => Promise<void>;
  /** The bot confirmed a new link: the schedule and snapshots go out at once. */
  onLinked?: () => void;
  timers?: LinkTimers;
}

export class TelegramLink {
  private state: TelegramLinkState = { status: 'unknown' };
  private readonly listeners = new Set<() => void>();
  private poll: unknown;
  /** Bumped by every new link or reset, so a stale poll reply changes nothing. */
  private generation = 0;

  constructor(private readonly opts: TelegramLinkOptions) {}

  private get timers(): LinkTimers {
    return this.opts.timers ?? realTimers;
  }

  getState = (): TelegramLinkState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(next: TelegramLinkState): void {
    this.state = next;
    for (const l of [...this.listeners]) l();
  }

  private stopPolling(): void {
    if (this.poll !== undefined) this.timers.clearTimeout(this.poll);
    this.poll = undefined;
  }

  private async linkedOnService(): Promise<boolean> {
    const reply = await this.opts.api.request<{ linked?: unknown }>('GET', '/telegram/status');
    return reply?.linked === true;
  }

  /** Reads the status; a failure shows the card as offline. A link being waited for stays. */
  async check(): Promise<void> {
    const generation = this.generation;
    let linked: boolean;
    try {
      linked = await this.linkedOnService();
    } catch {
      if (generation === this.generation && this.state.status !== 'waiting')
        this.set({ status: 'offline' });
      return;
    }
    if (generation !== this.generation) return;
    if (linked) {
      this.stopPolling();
      this.set({ status: 'linked' });
    } else if (this.state.status !== 'waiting' && this.state.status !== 'expired') {
      this.set({ status: 'unlinked' });
    }
  }

  /** Asks for a link, opens it in the system and waits for the bot's confirmation. */
  async link(): Promise<void> {
    this.stopPolling();
    const generation = ++this.generation;
    const reply = await this.opts.api.request<{ url?: unknown }>('POST', '/telegram/link');
    if (typeof reply?.url !== 'string' || !reply.url) throw new Error('no link');
    if (generation !== this.generation) return;
    const url = reply.url;
    this.set({ status: 'waiting', url });
    this.opts.openUrl(url).catch(() => undefined);
    const deadline = this.timers.now() + LINK_TTL_MS;
    const tick = () => {
      this.poll = undefined;
      if (generation !== this.generation) return;
      if (this.timers.now() >= deadline) {
        this.set({ status: 'expired' });
        return;
      }
      this.linkedOnService().then(
        (linked) => {
          if (generation !== this.generation) return;
          if (linked) {
            this.set({ status: 'linked' });
            this.opts.onLinked?.();
          } else this.poll = this.timers.setTimeout(tick, LINK_POLL_MS);
        },
        // A missed poll is retried on the next tick.
        () => {
          if (generation === this.generation)
            this.poll = this.timers.setTimeout(tick, LINK_POLL_MS);
        },
      );
    };
    this.poll = this.timers.setTimeout(tick, LINK_POLL_MS);
  }

  /** The link handed out last, to open again. */
  reopen(): void {
    if (this.state.status === 'waiting') this.opts.openUrl(this.state.url).catch(() => undefined);
  }

  async unlink(): Promise<void> {
    await this.opts.api.request('DELETE', '/telegram/link');
    this.stopPolling();
    this.generation += 1;
    this.set({ status: 'unlinked' });
  }

  /** Sign-out: forget everything of the previous account. */
  reset(): void {
    this.stopPolling();
    this.generation += 1;
    this.set({ status: 'unknown' });
  }
}
