// Mounted once beside every page: runs the Google Calendar sync's schedule while the vault is
// open; unmounting (sign-out) stops it and forgets the account's token.

import { useEffect } from 'react';
import { startGcalSync } from '../../../instances';

export function GcalSyncJob() {
  useEffect(() => startGcalSync(), []);
  return null;
}
