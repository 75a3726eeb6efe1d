// The interface's single instances, built once here and shared by the shell and the sections:
// the database client and lifecycle, the repositories, the query cache, the service client, the
// session store and device sync.

import { buildConfig } from './config';
import { CalendarRepository } from './data/calendar-repository';
import { DatabaseClient, DatabaseLifecycle } from './data/database-client';
import { setErrorLocalizer } from './data/errors';
import { GoalRepository } from './data/goals-repository';
import { hostServices } from './data/host-services';
import { createQueryClient } from './data/query';
import { SettingsRepository } from './data/settings-repository';
import { settingsHooks } from './data/settings-hooks';
import { ShellRepository } from './data/shell-repository';
import { HostSyncKeyStore } from './data/sync-key-store';
import { WRITE_JOB_DELAYS, writeTriggers } from './data/write-triggers';
import { localizeError } from './i18n/error-texts';
import { ApiClient, baseAddresses } from './service/api-client';
import { DeviceSync } from './service/sync/device-sync';
import { SessionStore } from './shell/session-store';

setErrorLocalizer(localizeError);

export const db = new DatabaseClient();
export const databaseLifecycle = new DatabaseLifecycle();
export const queryClient = createQueryClient();

export const settingsRepository = new SettingsRepository(db);
export const goalRepository = new GoalRepository(db);
export const calendarRepository = new CalendarRepository(db);
export const shellRepository = new ShellRepository(db, () => writeTriggers.notifyWrite());

export const { useSetting, useSetSetting, useEffectiveTimeZone } =
  settingsHooks(settingsRepository);

export const apiClient = new ApiClient({
  baseUrls: baseAddresses(buildConfig.apiBaseUrl ?? '', buildConfig.apiFallbackUrls ?? ''),
});

export const sessionStore = new SessionStore({
  api: apiClient,
  host: hostServices,
  vault: databaseLifecycle,
  googleClientId: buildConfig.googleClientId ?? '',
  googleClientSecret: buildConfig.googleClientSecret ?? '',
  // One account's cached reads must never reach the screens of the next.
  onAccountChange: () => queryClient.clear(),
});

export const deviceSync = new DeviceSync({
  db,
  api: apiClient,
  keys: new HostSyncKeyStore(),
  googleSub: () => sessionStore.getState().session?.google_sub ?? null,
  onApplied: () => void queryClient.invalidateQueries(),
});

/** Device sync's schedule, started once the vault is open: at start, every 60 s, on window focus
 * and 3 s after the last write; the returned function stops it at sign-out. */
export function startDeviceSync(): () => void {
  return deviceSync.start({
    onWrite: (run) => writeTriggers.register('deviceSync', WRITE_JOB_DELAYS.deviceSync, run),
    onFocus: (run) => {
      window.addEventListener('focus', run);
      return () => window.removeEventListener('focus', run);
    },
  });
}
