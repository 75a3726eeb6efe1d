// The tasks query, the goals the forms offer, and the task mutations; every write refreshes the
// tasks and what Today shows of them.

import { useMutation, useQuery } from '@tanstack/react-query';
import type { Domain } from '../../data/query';
import { goalsKeys, tasksKeys } from '../../data/query';
import { todayIn } from '../../data/runtime';
import { goalRepository, taskRepository, useEffectiveTimeZone } from '../../instances';

export const tasksQueryKey = tasksKeys.key('list');

export function useTasks() {
  return useQuery({ queryKey: tasksQueryKey, queryFn: () => taskRepository.list() });
}

/** Every goal (the pickers keep the active ones and the task's own). */
export function useGoalList() {
  return useQuery({ queryKey: goalsKeys.key('all'), queryFn: () => goalRepository.list() });
}

/** Today's local date in the effective zone. */
export function useToday(): string {
  return todayIn(useEffectiveTimeZone());
}

const REFRESHES: readonly Domain[] = ['tasks', 'today'];

/** A task write; on success the task lists reload. */
export function useTaskMutation<V, R>(mutationFn: (variables: V) => Promise<R>) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates: REFRESHES } });
}
