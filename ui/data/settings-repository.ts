// User preferences: one JSON value per key in `settings`, the defaults table filling the gaps.

import {
  defaults,
  isStoredSettingKey,
  isTuningKey,
  settingDefault,
  type StoredSettingKey,
  type StoredSettings,
} from '@core/defaults';
import type { DatabaseClient } from './database-client';

export class SettingsRepository {
  constructor(private readonly db: DatabaseClient) {}

  /**
   * The stored value when a row exists and holds valid JSON, else the key's default (a fresh
   * copy), else undefined. Reading never creates a row.
   */
  get<K extends StoredSettingKey>(key: K): Promise<StoredSettings[K]>;
  get(key: string): Promise<unknown>;
  async get(key: string): Promise<unknown> {
    const rows = await this.db.query<{ value: string }>(
      'SELECT value FROM settings WHERE key = ?',
      [key],
    );
    const text = rows[0]?.value;
    if (typeof text === 'string') {
      try {
        return JSON.parse(text) as unknown;
      } catch {
        // Unreadable values fall back to the default until the next write replaces them.
      }
    }
    if (isStoredSettingKey(key)) return settingDefault(key);
    if (isTuningKey(key)) return structuredClone(defaults[key]);
    return undefined;
  }

  /** Stores the JSON text of the value, also when it equals the default. */
  set<K extends StoredSettingKey>(key: K, value: StoredSettings[K]): Promise<void>;
  set(key: string, value: unknown): Promise<void>;
  async set(key: string, value: unknown): Promise<void> {
    const text = JSON.stringify(value === undefined ? null : value);
    await this.db.execute(
      'INSERT INTO settings(key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
      [key, text],
    );
  }
}
