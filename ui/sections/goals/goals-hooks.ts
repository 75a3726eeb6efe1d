// The goals query and the goal mutations; every write refreshes everything under "goals".

import { useMutation, useQuery } from '@tanstack/react-query';
import type { GoalsData } from '../../data/goals-repository';
import { calendarKeys, goalsKeys } from '../../data/query';
import { calendarRepository, goalMetrics, goalRepository, habitRepository } from '../../instances';

export const goalsQueryKey = goalsKeys.key('list');

export function useGoals() {
  return useQuery<GoalsData>({ queryKey: goalsQueryKey, queryFn: () => goalRepository.load() });
}

export function useProgressHistory(goalId: string) {
  return useQuery({
    queryKey: goalsKeys.key('history', goalId),
    queryFn: () => goalRepository.progressHistory(goalId),
  });
}

/** A goal write; on success the goals query reloads. */
export function useGoalMutation<V, R>(mutationFn: (variables: V) => Promise<R>) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates: 'goals' } });
}

export function useMilestones(goalId: string) {
  return useQuery({
    queryKey: goalsKeys.key('milestones', goalId),
    queryFn: () => goalRepository.milestones(goalId),
  });
}

export function useGoalValues(goalId: string) {
  return useQuery({
    queryKey: goalsKeys.key('values', goalId),
    queryFn: () => goalRepository.values(goalId),
  });
}

/** Titles of the habits linked to the goal; kept under "goals" so a habit change refreshes it. */
export function useLinkedHabitTitles(goalId: string) {
  return useQuery({
    queryKey: goalsKeys.key('habits', goalId),
    queryFn: () => habitRepository.linkedTitles(goalId),
  });
}

/** The business entries of the data source list. */
export function useBusinessMetricChoices() {
  return useQuery({
    queryKey: goalsKeys.key('business-sources'),
    queryFn: () => goalMetrics.businessChoices(),
  });
}

/**
 * "Время к цели": minutes per goal for this week and month, rolled up to the parents (deleted
 * goals too, so a chain through one stays whole). Kept under "calendar": event changes refresh it.
 */
export function useGoalMinutes(today: string, zone: string) {
  return useQuery({
    queryKey: calendarKeys.key('goal-minutes', today, zone),
    queryFn: async () =>
      calendarRepository.goalMinutes(
        today,
        zone,
        await goalRepository.list({ includeDeleted: true }),
      ),
  });
}
