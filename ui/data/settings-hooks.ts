// How screens read and write settings: through the cache under ("settings", key).

import { useMutation, useQuery, type UseQueryResult } from '@tanstack/react-query';
import type { StoredSettingKey, StoredSettings } from '@core/defaults';
import { settingsRepository } from './instances';
import { settingsKeys } from './query';
import { effectiveZone } from './runtime';

export function useSetting<K extends StoredSettingKey>(key: K): UseQueryResult<StoredSettings[K]> {
  return useQuery({
    queryKey: settingsKeys.key(key),
    queryFn: () => settingsRepository.get(key),
  });
}

/** One key with a value of its own type. */
export type SettingWrite = {
  [K in StoredSettingKey]: { key: K; value: StoredSettings[K] };
}[StoredSettingKey];

/** Writes one setting; on success every cached "settings" entry reloads. */
export function useSetSetting() {
  return useMutation<void, Error, SettingWrite>({
    mutationFn: (write) => settingsRepository.set(write.key as string, write.value),
    meta: { invalidates: 'settings' },
  });
}

/** The effective zone: `user.tz`, else the system zone, else "UTC" (also while loading). */
export function useEffectiveTimeZone(): string {
  const { data } = useSetting('user.tz');
  return effectiveZone(data);
}
