// Device sync as the user sees it: the observable status, single-flight runs, the account-page
// operations (enable, join, change password, disconnect, start over, resend) and the schedule.

import { MIN_PASSWORD_CHARS, passwordCheck } from '@core/password';
import type { DatabaseClient } from '../../data/database-client';
import { translate } from '../../i18n/translate';
import { plural } from '../../i18n/plurals';
import { HttpError } from '../api-client';
import {
  SyncCipher,
  WrongPasswordError,
  newSyncKey,
  parseKeyRecord,
  unwrapKey,
  wrapKey,
  type SyncKeyRecord,
  type WrappedKey,
} from './sync-cipher';
import {
  BlobDecryptError,
  SyncEngine,
  type PullPage,
  type SyncStats,
  type SyncTransport,
} from './sync-engine';

/** What sync needs of the service client (the `ApiClient` satisfies it). */
export interface SyncApi {
  request<T = unknown>(
    method: 'GET' | 'PUT' | 'POST' | 'DELETE',
    path: string,
    body?: unknown,
  ): Promise<T>;
}

/** The host's keeper of the sync key record. */
export interface SyncKeyStore {
  get(googleSub: string): Promise<string | null>;
  set(googleSub: string, record: string): Promise<void>;
  delete(googleSub: string): Promise<void>;
}

export interface SyncStatus {
  status: 'unknown' | 'off' | 'on' | 'mismatch';
  busy: boolean;
  lastSync: string | null;
  lastStats: SyncStats | null;
  pending: number;
  error: string | null;
}

export type JoinMode = 'replace' | 'merge';

/** The `sync_state` entry with the time of the last successful run. */
const LAST_SYNC = 'last_sync';

/** The relay over the service client. */
export class HttpSyncTransport implements SyncTransport {
  constructor(
    private readonly api: SyncApi,
    private readonly deviceId: string,
    private readonly keyId: string,
  ) {}

  async push(blobs: string[]): Promise<void> {
    await this.api.request('POST', '/sync/push', {
      device_id: this.deviceId,
      key_id: this.keyId,
      items: blobs,
    });
  }

  pull(after: number): Promise<PullPage> {
    return this.api.request<PullPage>('GET', `/sync/pull?after=${after}`);
  }
}

export interface DeviceSyncOptions {
  db: DatabaseClient;
  api: SyncApi;
  keys: SyncKeyStore;
  /** The signed-in account's key, or null. */
  googleSub: () => string | null;
  /** Called after a run applied remote changes (every cached query goes stale). */
  onApplied?: () => void;
  now?: () => Date;
  /** Key-wrap rounds for new wraps (tests lower it; the service returns what was used). */
  iterations?: number;
}

interface GetKeyReply extends Partial<WrappedKey> {
  exists?: boolean;
}

export interface ScheduleHooks {
  /** Attaches the after-write job; returns its detach function. */
  onWrite?: (run: () => Promise<void>) => () => void;
  /** Attaches to window focus; returns its detach function. */
  onFocus?: (run: () => void) => () => void;
  intervalMs?: number;
}

const INITIAL: SyncStatus = {
  status: 'unknown',
  busy: false,
  lastSync: null,
  lastStats: null,
  pending: 0,
  error: null,
};

export class DeviceSync {
  private snapshot: SyncStatus = INITIAL;
  private readonly listeners = new Set<() => void>();
  private running: Promise<SyncStats | null> | null = null;
  private engine: SyncEngine | null = null;

  constructor(private readonly opts: DeviceSyncOptions) {}

  // --- observable status -------------------------------------------------------------------

  getStatus = (): SyncStatus => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<SyncStatus>): void {
    this.snapshot = { ...this.snapshot, ...patch };
    for (const l of [...this.listeners]) l();
  }

  // --- helpers -----------------------------------------------------------------------------

  private sub(): string {
    const s = this.opts.googleSub();
    if (!s) throw new Error(translate('devsync.notOnDevice'));
    return s;
  }

  private async keyRecord(): Promise<SyncKeyRecord | null> {
    const sub = this.opts.googleSub();
    return sub ? parseKeyRecord(await this.opts.keys.get(sub)) : null;
  }

  /** True when this device holds a sync key (device sync is on here). */
  async keyExists(): Promise<boolean> {
    return (await this.keyRecord()) !== null;
  }

  /** The engine for this device's sync id (made and stored when absent). */
  private async engineFor(): Promise<SyncEngine> {
    const probe = this.engine ?? new SyncEngine(this.opts.db, '');
    let id = await probe.state('device_id');
    if (!id) {
      id = crypto.randomUUID();
      await probe.setState('device_id', id);
    }
    if (this.engine?.deviceId !== id) this.engine = new SyncEngine(this.opts.db, id);
    return this.engine;
  }

  /** A new device id and last_seq "0": everything on the service is received again. */
  private async freshStart(): Promise<SyncEngine> {
    const probe = new SyncEngine(this.opts.db, '');
    const id = crypto.randomUUID();
    await probe.setState('device_id', id);
    await probe.setState('last_seq', '0');
    await probe.setState('retry', null);
    this.engine = new SyncEngine(this.opts.db, id);
    return this.engine;
  }

  private async refreshPending(): Promise<void> {
    try {
      this.update({ pending: await new SyncEngine(this.opts.db, '').pending() });
    } catch {
      // The vault may be closed (sign-out); the count stays as it was.
    }
  }

  // --- runs --------------------------------------------------------------------------------

  /** One sync; a call made while one runs joins it. Resolves null when sync is off. */
  syncNow(): Promise<SyncStats | null> {
    this.running ??= this.run().finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async run(): Promise<SyncStats | null> {
    const record = await this.keyRecord();
    if (!record) {
      this.update({ status: 'off' });
      return null;
    }
    this.update({ busy: true });
    try {
      const engine = await this.engineFor();
      const transport = new HttpSyncTransport(this.opts.api, engine.deviceId, record.keyId);
      const stats = await engine.sync(new SyncCipher(record.key), transport);
      const lastSync = (this.opts.now?.() ?? new Date()).toISOString();
      this.update({ status: 'on', lastSync, lastStats: stats, error: null });
      // Kept in the vault so the card still tells it after a restart.
      await engine.setState(LAST_SYNC, lastSync).catch(() => undefined);
      if (stats.applied > 0) this.opts.onApplied?.();
      return stats;
    } catch (e) {
      const message = e instanceof Error ? e.message : String(e);
      // Blobs under another key mean another device started over and enabled sync again; the
      // push that would get 409 never comes, so ask the service which key it holds.
      const changed = e instanceof BlobDecryptError ? await this.keyChanged(record) : null;
      if (changed === 'off') {
        this.update({ status: 'off', error: null });
      } else if (changed === 'changed') {
        this.update({ status: 'mismatch', error: translate('devsync.keyChanged') });
      } else if (e instanceof HttpError && e.status === 409) {
        this.update({ status: 'mismatch', error: message });
      } else if (e instanceof HttpError && e.status === 404) {
        this.update({ status: 'off', error: null });
      } else {
        this.update({ error: message });
      }
      throw e;
    } finally {
      this.update({ busy: false });
      await this.refreshPending();
    }
  }

  private async keyChanged(record: SyncKeyRecord): Promise<'off' | 'changed' | null> {
    try {
      const reply = await this.opts.api.request<GetKeyReply>('GET', '/sync/key');
      if (reply.exists !== true) return 'off';
      return reply.key_id !== record.keyId ? 'changed' : null;
    } catch {
      return null;
    }
  }

  /** Waits for a run in progress, so an operation never overlaps one. */
  private async settle(): Promise<void> {
    if (this.running) await this.running.catch(() => undefined);
  }

  /** A run whose failure is already recorded in the status. */
  private async quietRun(): Promise<void> {
    await this.syncNow().catch(() => undefined);
  }

  /** Settles `unknown` from the key record alone, without a run. */
  async checkStatus(): Promise<void> {
    if (this.snapshot.status !== 'unknown') return;
    const record = await this.keyRecord();
    if (this.snapshot.status === 'unknown') this.update({ status: record ? 'on' : 'off' });
    await this.loadLastSync();
    await this.refreshPending();
  }

  /** The time of the last successful run as kept in the vault, unless a run set it since. */
  private async loadLastSync(): Promise<void> {
    if (this.snapshot.lastSync !== null) return;
    try {
      const kept = await new SyncEngine(this.opts.db, '').state(LAST_SYNC);
      if (kept && this.snapshot.lastSync === null) this.update({ lastSync: kept });
    } catch {
      // The vault may be closed (sign-out); nothing to show then.
    }
  }

  // --- user operations ---------------------------------------------------------------------

  /** Does this device hold the user's own data (the join asks what to do with it)? */
  hasUserData(): Promise<boolean> {
    return new SyncEngine(this.opts.db, '').hasUserData();
  }

  /** Does the service hold a key for the account (another device enabled sync)? */
  async serverHasKey(): Promise<boolean> {
    const reply = await this.opts.api.request<GetKeyReply>('GET', '/sync/key');
    return reply.exists === true;
  }

  /** First device: a new key, wrapped under the password and sent to the service. */
  async enable(password: string): Promise<void> {
    if (passwordCheck(password) !== 'ok') {
      throw new Error(plural('devsync.tooShort', MIN_PASSWORD_CHARS));
    }
    const sub = this.sub();
    await this.settle();
    const record = newSyncKey();
    const wrapped = await wrapKey(record, password, this.opts.iterations);
    await this.opts.api.request('PUT', '/sync/key', wrapped);
    await this.opts.keys.set(sub, JSON.stringify(record));
    const engine = await this.freshStart();
    await engine.ensureTriggers();
    await engine.markAllDirty();
    this.update({ status: 'on', error: null });
    await this.quietRun();
  }

  /** Another device: unwrap the service's key; replace or merge what is here. */
  async join(password: string, mode: JoinMode = 'replace'): Promise<void> {
    const sub = this.sub();
    await this.settle();
    const reply = await this.opts.api.request<GetKeyReply>('GET', '/sync/key');
    const { wrapped, salt, iterations, key_id } = reply;
    if (
      !reply.exists ||
      typeof wrapped !== 'string' ||
      typeof salt !== 'string' ||
      typeof iterations !== 'number' ||
      typeof key_id !== 'string'
    ) {
      throw new Error(translate('devsync.notOnServer'));
    }
    const record = await unwrapKey(
      { wrapped, salt, iterations, key_id },
      password,
      translate('devsync.wrongPassword'),
    );
    const engine = new SyncEngine(this.opts.db, '');
    await engine.ensureTriggers();
    const merge = mode === 'merge' && (await engine.hasUserData());
    if (merge) await engine.markAllDirty();
    else await engine.wipeLocal();
    await this.freshStart();
    await this.opts.keys.set(sub, JSON.stringify(record));
    this.update({ status: 'on', error: null });
    if (!merge) this.opts.onApplied?.();
    await this.quietRun();
  }

  /** Wraps the same key under a new password; other devices keep working. */
  async changePassword(password: string): Promise<void> {
    if (passwordCheck(password) !== 'ok') {
      throw new Error(plural('devsync.tooShort', MIN_PASSWORD_CHARS));
    }
    const record = await this.keyRecord();
    if (!record) throw new Error(translate('devsync.notOnDevice'));
    const wrapped = await wrapKey(record, password, this.opts.iterations);
    await this.opts.api.request('PUT', '/sync/key', { ...wrapped, rewrap: true });
  }

  /** Forgets the key here; data, versions and triggers stay, so changes keep being stamped. */
  async disconnect(): Promise<void> {
    const sub = this.sub();
    await this.settle();
    await this.opts.keys.delete(sub);
    this.update({ status: 'off', lastStats: null, error: null });
  }

  /** The service forgets the key and every blob; this device disconnects. */
  async startOver(): Promise<void> {
    await this.settle();
    await this.opts.api.request('DELETE', '/sync');
    await this.disconnect();
  }

  /** After an import replaced the database: send everything again under a new device id. */
  async resendAll(): Promise<void> {
    await this.settle();
    if (!(await this.keyRecord())) return;
    const engine = await this.freshStart();
    await engine.ensureTriggers();
    await engine.markAllDirty();
    await this.quietRun();
  }

  /** Start-up and the background schedule; returns the stop function. */
  start(hooks: ScheduleHooks = {}): () => void {
    let stopped = false;
    const tick = () => {
      if (!stopped && this.snapshot.status === 'on') void this.quietRun();
    };
    void (async () => {
      try {
        if (!(await this.keyRecord())) {
          this.update({ status: 'off' });
          return;
        }
        const engine = await this.engineFor();
        await engine.ensureTriggers();
        this.update({ status: 'on' });
        await this.loadLastSync();
      } catch (e) {
        this.update({ error: e instanceof Error ? e.message : String(e) });
        return;
      }
      tick();
    })();
    const timer = setInterval(tick, hooks.intervalMs ?? 60_000);
    const detachWrite = hooks.onWrite?.(async () => tick());
    const detachFocus = hooks.onFocus?.(tick);
    return () => {
      stopped = true;
      clearInterval(timer);
      detachWrite?.();
      detachFocus?.();
    };
  }
}

export { WrongPasswordError };
