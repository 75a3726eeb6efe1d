// The host's keeper of the bot link's device key pair (device_key_get/set): one per installation,
// held in the system secret store, never in the vault.

import { invoke } from './bridge';
import type { Invoke } from './database-client';

export class HostDeviceKeyStore {
  constructor(private readonly call: Invoke = invoke) {}

  /** The stored text, or null. */
  get(): Promise<string | null> {
    return this.call<string | null>('device_key_get', {});
  }

  async set(text: string): Promise<void> {
    await this.call<null>('device_key_set', { value: text });
  }
}
