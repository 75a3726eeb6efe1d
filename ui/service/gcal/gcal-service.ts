// Google Calendar sync as the account page and the shell see it: the observable status, the
// access-token cache, single-flight runs with one retry after a 401, connect and disconnect,
// the per-calendar switch and the background schedule.

import { GcalStore } from '../../data/gcal-store';
import type { DatabaseClient } from '../../data/database-client';
import { HttpCalendarApi, isGoogleStatus, type CalendarApi } from './calendar-api';
import { GoogleCalendarSync, type SyncTotals } from './google-calendar-sync';

/** A Google access token as the host's calendar commands return it. */
export interface GoogleToken {
  access_token: string;
  expires_in: number;
}

/** The host's calendar grant (`gcal_connect`, `gcal_token`, `gcal_disconnect`). */
export interface GcalGrant {
  connect(): Promise<GoogleToken>;
  /** A fresh token, or null when no grant is stored; rejects with "revoked…" when refused. */
  token(): Promise<GoogleToken | null>;
  disconnect(): Promise<void>;
  /** Ends a consent that is still waiting for the browser; `connect` then fails. */
  cancel?(): Promise<void>;
}

export interface GcalSettings {
  get(key: 'gcal.connected'): Promise<boolean>;
  set(key: 'gcal.connected', value: boolean): Promise<void>;
}

export interface GcalStatus {
  connected: boolean;
  /** The browser consent of `connect` is under way. */
  connecting: boolean;
  syncing: boolean;
  revoked: boolean;
  lastResult: SyncTotals | null;
  lastError: string | null;
}

export const NOT_CONNECTED = 'not_connected';
/** How many push errors of the last run the status keeps. */
export const SHOWN_PUSH_ERRORS = 5;
export const GCAL_INTERVAL_MS = 5 * 60_000;

export interface GcalServiceOptions {
  db: DatabaseClient;
  grant: GcalGrant;
  settings: GcalSettings;
  /** The API's published base address. */
  apiBaseUrl: string;
  /** The effective time zone, read at the start of each run. */
  zone: () => string | Promise<string>;
  /** Cached queries to refresh: "calendar" after changes, "gcal" after every run. */
  invalidate?: (domain: 'calendar' | 'gcal') => void;
  now?: () => number;
  fetch?: typeof fetch;
  /** Replaces the HTTP client (tests). */
  api?: (token: () => Promise<string>) => CalendarApi;
}

export interface GcalScheduleHooks {
  /** Attaches the after-write job; returns its detach function. */
  onWrite?: (run: () => Promise<void>) => () => void;
  /** Attaches to window focus; returns its detach function. */
  onFocus?: (run: () => void) => () => void;
  intervalMs?: number;
}

const INITIAL: GcalStatus = {
  connected: false,
  connecting: false,
  syncing: false,
  revoked: false,
  lastResult: null,
  lastError: null,
};

const errorText = (e: unknown): string =>
  e instanceof Error ? e.message : typeof e === 'string' ? e : String(e);

export class GcalService {
  private snapshot: GcalStatus = INITIAL;
  private readonly listeners = new Set<() => void>();
  private cached: { token: string; validUntil: number } | null = null;
  private running: Promise<SyncTotals | null> | null = null;
  private readonly store: GcalStore;

  constructor(private readonly opts: GcalServiceOptions) {
    this.store = new GcalStore(opts.db);
  }

  // --- observable status -------------------------------------------------------------------

  getStatus = (): GcalStatus => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<GcalStatus>): void {
    this.snapshot = { ...this.snapshot, ...patch };
    for (const l of [...this.listeners]) l();
  }

  private now(): number {
    return this.opts.now?.() ?? Date.now();
  }

  /** Reads `gcal.connected` into the status (start-up). */
  async load(): Promise<void> {
    const connected = (await this.opts.settings.get('gcal.connected')) === true;
    this.update({ connected });
  }

  // --- access token ------------------------------------------------------------------------

  private remember(t: GoogleToken): string {
    this.cached = {
      token: t.access_token,
      validUntil: this.now() + (Number(t.expires_in) - 60) * 1000,
    };
    return t.access_token;
  }

  dropToken(): void {
    this.cached = null;
  }

  /** The cached token while valid, else a fresh one from the host. */
  async accessToken(): Promise<string> {
    if (this.cached && this.cached.validUntil > this.now()) return this.cached.token;
    let reply: GoogleToken | null;
    try {
      reply = await this.opts.grant.token();
    } catch (e) {
      if (errorText(e).startsWith('revoked')) {
        this.cached = null;
        await this.opts.settings.set('gcal.connected', false);
        this.update({ connected: false, revoked: true });
      }
      throw e;
    }
    if (!reply?.access_token) throw new Error(NOT_CONNECTED);
    return this.remember(reply);
  }

  private api(): CalendarApi {
    const token = () => this.accessToken();
    return (
      this.opts.api?.(token) ??
      new HttpCalendarApi({ baseUrl: this.opts.apiBaseUrl, token, fetch: this.opts.fetch })
    );
  }

  private async engine(): Promise<GoogleCalendarSync> {
    return new GoogleCalendarSync({
      store: this.store,
      api: this.api(),
      zone: await this.opts.zone(),
      now: this.opts.now,
    });
  }

  // --- runs --------------------------------------------------------------------------------

  /** One run; a call made while one runs joins it. Resolves null when not connected. */
  syncNow(): Promise<SyncTotals | null> {
    this.running ??= this.run().finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async run(): Promise<SyncTotals | null> {
    if (!this.snapshot.connected) return null;
    this.update({ syncing: true });
    try {
      let totals: SyncTotals;
      try {
        totals = await (await this.engine()).syncAll();
      } catch (e) {
        if (!isGoogleStatus(e, 401)) throw e;
        // The token went stale before its time: once more with a fresh one.
        this.dropToken();
        totals = await (await this.engine()).syncAll();
      }
      this.update({
        lastResult: { ...totals, errors: totals.errors.slice(0, SHOWN_PUSH_ERRORS) },
        lastError: null,
      });
      // A refused push changed its event too (the error the editor shows).
      if (totals.pulled > 0 || totals.pushed > 0 || totals.errors.length > 0) {
        this.opts.invalidate?.('calendar');
      }
      return totals;
    } catch (e) {
      this.update({ lastError: errorText(e) });
      throw e;
    } finally {
      this.update({ syncing: false });
      this.opts.invalidate?.('gcal');
    }
  }

  private async settle(): Promise<void> {
    if (this.running) await this.running.catch(() => undefined);
  }

  private async quietRun(): Promise<void> {
    await this.syncNow().catch(() => undefined);
  }

  // --- account operations ------------------------------------------------------------------

  /** The browser consent; then a run creates the calendars (only the primary one on). */
  async connect(): Promise<void> {
    this.update({ connecting: true });
    let token: GoogleToken;
    try {
      token = await this.opts.grant.connect();
    } finally {
      this.update({ connecting: false });
    }
    this.remember(token);
    await this.opts.settings.set('gcal.connected', true);
    this.update({ connected: true, revoked: false, lastError: null });
    await this.quietRun();
  }

  /** Stops a consent that waits for the browser; the pending `connect` fails. */
  async cancelConnect(): Promise<void> {
    await this.opts.grant.cancel?.();
  }

  /** Forgets the grant; events of Google calendars stay as local events, never sent again. */
  async disconnect(): Promise<void> {
    await this.settle();
    await this.opts.grant.disconnect();
    await this.store.detachAll(new Date(this.now()).toISOString());
    this.cached = null;
    await this.opts.settings.set('gcal.connected', false);
    this.update({ connected: false, revoked: false, lastResult: null, lastError: null });
    this.opts.invalidate?.('calendar');
    this.opts.invalidate?.('gcal');
  }

  /** The Google calendars for the switch list (primary first, then by name). */
  googleCalendars() {
    return this.store.googleCalendars();
  }

  /** The latest `synced_at` of the Google calendars, or null. */
  async lastSynced(): Promise<string | null> {
    const times = (await this.store.googleCalendars())
      .map((c) => c.synced_at)
      .filter((t): t is string => !!t)
      .sort();
    return times.at(-1) ?? null;
  }

  /** The per-calendar switch: sync and visibility together; switching on lists anew and runs. */
  async setEnabled(calendarId: string, on: boolean): Promise<void> {
    await this.settle();
    await this.store.setEnabled(calendarId, on, new Date(this.now()).toISOString());
    this.opts.invalidate?.('calendar');
    this.opts.invalidate?.('gcal');
    await this.quietRun();
  }

  /** Forgets the token and the status (sign-out: the next account starts clean). */
  reset(): void {
    this.cached = null;
    this.update({ ...INITIAL });
  }

  /**
   * Start-up and the background schedule; returns the stop function, which also forgets the
   * account's token and status (it is called at sign-out).
   */
  start(hooks: GcalScheduleHooks = {}): () => void {
    let stopped = false;
    const tick = () => {
      if (!stopped && this.snapshot.connected) void this.quietRun();
    };
    void this.load().then(tick, (e: unknown) => this.update({ lastError: errorText(e) }));
    const timer = setInterval(tick, hooks.intervalMs ?? GCAL_INTERVAL_MS);
    const detachWrite = hooks.onWrite?.(async () => tick());
    const detachFocus = hooks.onFocus?.(tick);
    return () => {
      stopped = true;
      clearInterval(timer);
      detachWrite?.();
      detachFocus?.();
      this.reset();
    };
  }
}
