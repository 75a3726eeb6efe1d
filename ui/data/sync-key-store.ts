// The host's keeper of the device-sync key record (sync_key_get/set/delete), per account.

import { invoke } from './bridge';
import type { Invoke } from './database-client';

export class HostSyncKeyStore {
  constructor(private readonly call: Invoke = invoke) {}

  /** The stored record text, or null. */
  get(googleSub: string): Promise<string | null> {
    return this.call<string | null>('sync_key_get', { googleSub });
  }

  async set(googleSub: string, record: string): Promise<void> {
    await this.call<null>('sync_key_set', { googleSub, key: record });
  }

  async delete(googleSub: string): Promise<void> {
    await this.call<null>('sync_key_delete', { googleSub });
  }
}
