// The medical tabs' queries; writes go through `useHealthMutation`, which reloads all of "health".

import { useQuery } from '@tanstack/react-query';
import type { HealthFileOwner } from '@core/health/medical';
import { healthKeys } from '../../data/query';
import { healthFilesRepository, medicalRepository } from '../../instances';
import { loadLabsTab, loadMedsTab } from './medical-loads';

export function useLabsTab() {
  return useQuery({
    queryKey: healthKeys.key('labs'),
    queryFn: () => loadLabsTab(medicalRepository, healthFilesRepository),
  });
}

/** The medicines and the doses of the day (the pillbox of the day view or of today). */
export function useMedsDay(date: string) {
  return useQuery({
    queryKey: healthKeys.key('meds', date),
    queryFn: () => loadMedsTab(medicalRepository, date),
  });
}

export function useVisits() {
  return useQuery({
    queryKey: healthKeys.key('visits'),
    queryFn: () => medicalRepository.listVisits(),
  });
}

export function useHealthFiles(owner: HealthFileOwner) {
  return useQuery({
    queryKey: healthKeys.key('files', owner),
    queryFn: () => healthFilesRepository.listFiles(owner),
  });
}
