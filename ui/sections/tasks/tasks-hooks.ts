// The tasks query, the goals the forms offer, and the task mutations; every write refreshes the
// tasks and what Today shows of them.

import { useMutation, useQuery } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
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

/** Today's local date in the effective zone; a page left open regroups after midnight. */
export function useToday(): string {
  const zone = useEffectiveTimeZone();
  const [today, setToday] = useState(() => todayIn(zone));
  useEffect(() => {
    const check = () => setToday(todayIn(zone));
    check();
    const timer = setInterval(check, 60_000);
    return () => clearInterval(timer);
  }, [zone]);
  return today;
}

const REFRESHES: readonly Domain[] = ['tasks', 'today'];

/** A task write; on success the task lists reload. */
export function useTaskMutation<V, R>(mutationFn: (variables: V) => Promise<R>) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates: REFRESHES } });
}
