// What the Google Calendar card reads and changes: the link's status, the Google calendars with
// the time of the last sync, and the per-calendar switch.

import { useMutation, useQuery } from '@tanstack/react-query';
import { useSyncExternalStore } from 'react';
import { gcalKeys } from '../../../data/query';
import type { GcalService, GcalStatus } from '../../../service/gcal';

export function useGcalStatus(service: GcalService): GcalStatus {
  return useSyncExternalStore(service.subscribe, service.getStatus);
}

/** The Google calendars (primary first) and the latest `synced_at` among them. */
export function useGoogleCalendars(service: GcalService, enabled: boolean) {
  return useQuery({
    queryKey: gcalKeys.key('calendars'),
    queryFn: async () => {
      const [calendars, lastSynced] = await Promise.all([
        service.googleCalendars(),
        service.lastSynced(),
      ]);
      return { calendars, lastSynced };
    },
    enabled,
  });
}

/** Switches one calendar's sync and visibility; switching on starts a run at once. */
export function useSetCalendarEnabled(service: GcalService) {
  return useMutation<void, Error, { id: string; on: boolean }>({
    mutationFn: ({ id, on }) => service.setEnabled(id, on),
    meta: { invalidates: ['gcal', 'calendar'] },
  });
}
