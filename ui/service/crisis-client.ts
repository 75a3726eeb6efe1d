// The helpline list for the crisis panel: asked without sign-in, kept in `support.crisis_cache`
// and reused for an hour; when the service cannot be reached the cached list stands.

import {
  crisisCacheFresh,
  readCrisisCache,
  readCrisisContacts,
  type CrisisContacts,
} from '@core/diary';
import { nowIso } from '@core/time';
import { systemClock, type Clock } from '../data/runtime';
import type { SettingsRepository } from '../data/settings-repository';
import type { ApiClient } from './api-client';

export class CrisisClient {
  constructor(
    private readonly api: ApiClient,
    private readonly settings: SettingsRepository,
    private readonly clock: Clock = systemClock,
  ) {}

  /** The list to show; null when the service is unreachable and nothing is cached. */
  async load(): Promise<CrisisContacts | null> {
    const cache = readCrisisCache(await this.settings.get('support.crisis_cache'));
    const now = this.clock.now();
    if (cache && crisisCacheFresh(cache, now)) return cache.contacts;
    let answer: unknown;
    try {
      answer = await this.api.raw('GET', '/crisis-contacts', undefined, false);
    } catch {
      return cache?.contacts ?? null;
    }
    const contacts = readCrisisContacts(answer);
    if (!contacts) return cache?.contacts ?? null;
    await this.settings.set('support.crisis_cache', { fetched_at: nowIso(now), contacts: answer });
    return contacts;
  }
}
