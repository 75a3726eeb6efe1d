// How screens read and write settings: through the cache under ("settings", key). The hooks are
// bound to the one settings repository where the single instances are built.

import { useMutation, useQuery, type UseQueryResult } from '@tanstack/react-query';
import type { StoredSettingKey, StoredSettings } from '@core/defaults';
import { settingsKeys } from './query';
import { effectiveZone } from './runtime';
import type { SettingsRepository } from './settings-repository';

/** One key with a value of its own type. */
export type SettingWrite = {
  [K in StoredSettingKey]: { key: K; value: StoredSettings[K] };
}[StoredSettingKey];

export function settingsHooks(settingsRepository: SettingsRepository) {
  function useSetting<K extends StoredSettingKey>(key: K): UseQueryResult<StoredSettings[K]> {
    return useQuery({
      queryKey: settingsKeys.key(key),
      queryFn: () => settingsRepository.get(key),
    });
  }

  /** Writes one setting; on success every cached "settings" entry reloads. */
  function useSetSetting() {
    return useMutation<void, Error, SettingWrite>({
      mutationFn: (write) => settingsRepository.set(write.key as string, write.value),
      meta: { invalidates: 'settings' },
    });
  }

  /** The effective zone: `user.tz`, else the system zone, else "UTC" (also while loading). */
  function useEffectiveTimeZone(): string {
    const { data } = useSetting('user.tz');
    return effectiveZone(data);
  }

  return { useSetting, useSetSetting, useEffectiveTimeZone };
}
