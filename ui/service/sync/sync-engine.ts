// Device sync's protocol: push the dirty rows as encrypted batches, pull the batches of the other
// devices and apply their records. Conflicts are settled per row by the later stamp; the
// database side lives in SyncStore.

import type { DatabaseClient } from '../../data/database-client';
import type { SqlParam, SqlRow } from '../../data/sql';
import {
  LOCAL_ONLY,
  pkText,
  SyncStore,
  type ChangeRecord,
  type SyncTable,
  type VersionEntry,
} from '../../data/sync-store';

export type { ChangeRecord, SyncTable } from '../../data/sync-store';

export interface PullPage {
  items: { device_id: string; blob: string }[];
  last_seq: number;
  more: boolean;
}

/** The relay, bound to this device's id and the key's id. */
export interface SyncTransport {
  push(blobs: string[]): Promise<void>;
  pull(after: number): Promise<PullPage>;
}

/** What the engine needs of the cipher. */
export interface BlobCipher {
  encrypt(text: string): Promise<string>;
  decrypt(blob: string): Promise<string>;
}

export interface SyncStats {
  pushed: number;
  pulled: number;
  applied: number;
  skipped: number;
}

export interface ApplyResult {
  applied: number;
  skipped: number;
  /** Records that the database refused (constraints); kept for a later attempt. */
  failed: ChangeRecord[];
}

/** A round of entries and its encrypted batches, ready to send. */
interface SealedRound {
  entries: VersionEntry[];
  blobs: string[];
}

/** A pulled blob that this key cannot open (or that is not a list of records). */
export class BlobDecryptError extends Error {
  constructor(cause: unknown) {
    super(
      `sync: a pulled batch cannot be read (${cause instanceof Error ? cause.message : String(cause)})`,
    );
    this.name = 'BlobDecryptError';
  }
}

export const PUSH_ROUND = 400;
export const BATCH_CHARS = 300_000;
export const BLOBS_PER_REQUEST = 20;
/** Refused records kept for another attempt; beyond this the oldest are dropped. */
const RETRY_LIMIT = 10_000;
const ISO_STAMP = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

function isScalar(v: unknown): v is SqlParam {
  return v === null || typeof v === 'string' || (typeof v === 'number' && Number.isFinite(v));
}

/** A well-formed record, or null. */
function checkRecord(value: unknown): ChangeRecord | null {
  if (value === null || typeof value !== 'object') return null;
  const v = value as Partial<ChangeRecord>;
  if (typeof v.t !== 'string' || typeof v.ts !== 'string' || !ISO_STAMP.test(v.ts)) return null;
  if (!Array.isArray(v.k) || v.k.length === 0 || !v.k.every(isScalar)) return null;
  if (v.r !== null && (typeof v.r !== 'object' || Array.isArray(v.r))) return null;
  return { t: v.t, k: v.k, r: v.r ?? null, ts: v.ts };
}

export class SyncEngine {
  readonly store: SyncStore;

  constructor(
    db: DatabaseClient,
    readonly deviceId: string,
  ) {
    this.store = new SyncStore(db);
  }

  /** The synchronised tables in creation order (cached until `ensureTriggers`). */
  schema(): Promise<SyncTable[]> {
    return this.store.schema();
  }

  /** Installs the stamping triggers of every synchronised table. */
  ensureTriggers(): Promise<void> {
    return this.store.ensureTriggers();
  }

  state(k: string): Promise<string | null> {
    return this.store.state(k);
  }

  /** Sets a state value; null removes it. */
  setState(k: string, v: string | null): Promise<void> {
    return this.store.setState(k, v);
  }

  /** Entries changed here and not yet sent. */
  pending(): Promise<number> {
    return this.store.pending();
  }

  /** True iff any row, deleted or not, exists in one of the tables of the user's own data. */
  hasUserData(): Promise<boolean> {
    return this.store.hasUserData();
  }

  /** Makes every row an entry to send; an existing entry keeps its stamp and becomes dirty. */
  markAllDirty(): Promise<void> {
    return this.store.markAllDirty();
  }

  /** Removes the synchronised data before a replace; standard journals and built-ins stay. */
  wipeLocal(): Promise<void> {
    return this.store.wipeLocal();
  }

  /** Sends every dirty entry; returns how many were sent. */
  async push(cipher: BlobCipher, transport: SyncTransport): Promise<number> {
    let total = 0;
    // Each pass sends what was dirty when it began, in rounds; an entry stamped again after its
    // round went out, or a new one, is dirty again for the next pass.
    for (;;) {
      const order = await this.store.dirtyOrder();
      if (order.length === 0) return total;
      // The next round is read and sealed while the current one is on its way.
      let next: Promise<SealedRound | null> | null = this.sealRound(
        order.slice(0, PUSH_ROUND),
        cipher,
      );
      try {
        for (let at = 0; next; at += PUSH_ROUND) {
          const round = await next;
          const ids = order.slice(at + PUSH_ROUND, at + 2 * PUSH_ROUND);
          next = ids.length > 0 ? this.sealRound(ids, cipher) : null;
          if (round) total += await this.sendRound(round, transport);
        }
      } finally {
        // A round sealed ahead of a failed one is dropped; its entries stay dirty.
        void next?.catch(() => undefined);
      }
    }
  }

  /** The still-dirty entries of `ids` with their records sealed in batches, or null if none. */
  private async sealRound(ids: readonly number[], cipher: BlobCipher): Promise<SealedRound | null> {
    const entries = await this.store.dirtyEntriesAt(ids);
    if (entries.length === 0) return null;
    const tables = await this.store.tableMap();
    const rows = new Map<string, Map<string, SqlRow>>();
    const byTable = new Map<string, string[]>();
    for (const e of entries) {
      if (!tables.has(e.tbl)) continue;
      let list = byTable.get(e.tbl);
      if (!list) byTable.set(e.tbl, (list = []));
      list.push(e.pk);
    }
    for (const [name, pks] of byTable)
      rows.set(name, await this.store.readRows(tables.get(name)!, pks));

    const texts: string[] = [];
    for (const e of entries) {
      const row = rows.get(e.tbl)?.get(e.pk);
      let r: SqlRow | null = null;
      if (row) {
        r = { ...row };
        for (const c of LOCAL_ONLY[e.tbl] ?? []) delete r[c];
      }
      const k = JSON.parse(e.pk) as SqlParam[];
      texts.push(JSON.stringify({ t: e.tbl, k, r, ts: e.ts }));
    }

    const blobs: string[] = [];
    let batch: string[] = [];
    let size = 0;
    for (const text of texts) {
      if (batch.length > 0 && size + text.length > BATCH_CHARS) {
        blobs.push(await cipher.encrypt(`[${batch.join(',')}]`));
        batch = [];
        size = 0;
      }
      batch.push(text);
      size += text.length;
    }
    if (batch.length > 0) blobs.push(await cipher.encrypt(`[${batch.join(',')}]`));
    return { entries, blobs };
  }

  /** Sends a sealed round and marks its entries sent; returns how many were sent. */
  private async sendRound(round: SealedRound, transport: SyncTransport): Promise<number> {
    for (let i = 0; i < round.blobs.length; i += BLOBS_PER_REQUEST) {
      await transport.push(round.blobs.slice(i, i + BLOBS_PER_REQUEST));
    }
    // An entry stamped again while it was on its way stays dirty and goes next pass.
    await this.store.markSent(round.entries);
    return round.entries.length;
  }

  /** Writes incoming records whose stamp is newer than the local one. */
  async apply(incoming: readonly unknown[]): Promise<ApplyResult> {
    const tables = await this.store.tableMap();
    let skipped = 0;
    // One record per row: the greatest stamp; on equal stamps the later record.
    const latest = new Map<string, ChangeRecord>();
    for (const value of incoming) {
      const rec = checkRecord(value);
      const table = rec && tables.get(rec.t);
      if (!rec || !table || rec.k.length !== table.keys.length) {
        skipped += 1;
        continue;
      }
      const pair = `${rec.t}|${pkText(rec.k)}`;
      const seen = latest.get(pair);
      if (seen) skipped += 1;
      if (!seen || rec.ts >= seen.ts) latest.set(pair, rec);
    }

    const local = await this.store.localStamps([...latest.keys()]);

    const todo: ChangeRecord[] = [];
    for (const [pair, rec] of latest) {
      const mine = local.get(pair);
      // Stamps share one form, so text order is time order; the local row wins a tie.
      if (mine !== undefined && mine >= rec.ts) skipped += 1;
      else todo.push(rec);
    }
    if (todo.length === 0) return { applied: 0, skipped, failed: [] };

    try {
      await this.store.writeChanges(tables, todo);
      return { applied: todo.length, skipped, failed: [] };
    } catch {
      // Some record breaks a constraint: find it by applying them one by one.
    }
    let applied = 0;
    const failed: ChangeRecord[] = [];
    for (const rec of todo) {
      if (await this.applyOne(tables.get(rec.t)!, rec)) applied += 1;
      else {
        skipped += 1;
        failed.push(rec);
      }
    }
    await this.store.endApplying();
    return { applied, skipped, failed };
  }

  private async applyOne(table: SyncTable, rec: ChangeRecord): Promise<boolean> {
    for (const orReplace of rec.r === null ? [false] : [false, true]) {
      try {
        await this.store.writeChange(table, rec, orReplace);
        return true;
      } catch {
        // Next form, or give up on this record.
      }
    }
    return false;
  }

  /** Fetches and applies everything pushed by other devices since `last_seq`. */
  async pull(
    cipher: BlobCipher,
    transport: SyncTransport,
  ): Promise<{ pulled: number; applied: number; skipped: number }> {
    let after = Number(await this.store.state('last_seq')) || 0;
    let pulled = 0;
    let applied = 0;
    let skipped = 0;
    let failed: ChangeRecord[] = [];
    for (;;) {
      const page = await transport.pull(after);
      const records: unknown[] = [];
      for (const item of page.items) {
        if (item.device_id === this.deviceId) continue;
        let parsed: unknown;
        try {
          parsed = JSON.parse(await cipher.decrypt(item.blob));
        } catch (e) {
          throw new BlobDecryptError(e);
        }
        if (!Array.isArray(parsed)) throw new BlobDecryptError('not a list');
        for (const rec of parsed) records.push(rec);
      }
      pulled += records.length;
      if (records.length > 0) {
        const r = await this.apply(records);
        applied += r.applied;
        skipped += r.skipped;
        failed = failed.concat(r.failed);
      }
      after = Number(page.last_seq) || after;
      await this.store.setState('last_seq', String(after));
      if (!page.more || page.items.length === 0) break;
    }

    // A record refused for a row it refers to (a parent that came in a later page, or has
    // not arrived yet) would otherwise be lost once last_seq has moved past it.
    const stored = await this.retryList();
    if (failed.length > 0 || stored.length > 0) {
      const again = await this.applyLater([...stored, ...failed]);
      applied += again.applied;
      skipped -= Math.min(failed.length, again.applied);
    }
    return { pulled, applied, skipped };
  }

  private async retryList(): Promise<ChangeRecord[]> {
    try {
      const parsed: unknown = JSON.parse((await this.store.state('retry')) ?? '[]');
      return Array.isArray(parsed) ? (parsed as ChangeRecord[]) : [];
    } catch {
      return [];
    }
  }

  /** One more attempt at refused records, one by one; those still refused are kept. */
  private async applyLater(records: ChangeRecord[]): Promise<{ applied: number }> {
    let applied = 0;
    let keep: ChangeRecord[] = [];
    // Several rounds, so chains (grandparent, parent, child) settle in any order.
    let rest = records;
    for (let round = 0; round < 3 && rest.length > 0; round += 1) {
      const before = applied;
      keep = [];
      for (const rec of rest) {
        const r = await this.apply([rec]);
        applied += r.applied;
        keep.push(...r.failed);
      }
      rest = keep;
      if (applied === before) break;
    }
    await this.store.setState(
      'retry',
      keep.length ? JSON.stringify(keep.slice(-RETRY_LIMIT)) : null,
    );
    return { applied };
  }

  /** Pulls, then pushes. */
  async sync(cipher: BlobCipher, transport: SyncTransport): Promise<SyncStats> {
    const { pulled, applied, skipped } = await this.pull(cipher, transport);
    const pushed = await this.push(cipher, transport);
    return { pushed, pulled, applied, skipped };
  }
}
