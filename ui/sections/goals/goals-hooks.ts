// The goals query and the goal mutations; every write refreshes everything under "goals".

import { useMutation, useQuery } from '@tanstack/react-query';
import type { GoalsData } from '../../data/goals-repository';
import { goalsKeys } from '../../data/query';
import { goalRepository } from '../../instances';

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
