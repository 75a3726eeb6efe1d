// The interface's one device sync, and its background schedule (started by the shell once the
// vault is open; the returned function stops it at sign-out).

import { db, queryClient } from '../../data/instances';
import { hostSyncKeyStore } from '../../data/sync-key-store';
import { WRITE_JOB_DELAYS, writeTriggers } from '../../data/write-triggers';
import { apiClient, sessionStore } from '../../shell/instances';
import { DeviceSync } from './device-sync';

export const deviceSync = new DeviceSync({
  db,
  api: apiClient,
  keys: hostSyncKeyStore,
  googleSub: () => sessionStore.getState().session?.google_sub ?? null,
  onApplied: () => void queryClient.invalidateQueries(),
});

/** Start-up check, then every 60 s, on window focus and 3 s after the last write. */
export function startDeviceSync(): () => void {
  return deviceSync.start({
    onWrite: (run) => writeTriggers.register('deviceSync', WRITE_JOB_DELAYS.deviceSync, run),
    onFocus: (run) => {
      window.addEventListener('focus', run);
      return () => window.removeEventListener('focus', run);
    },
  });
}
