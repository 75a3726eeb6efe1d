// The habits query and the habit mutations; every write refreshes everything under "habits"
// (with the goals, whose habit-type progress counts ticks, and Today, which lists them).

import { useMutation, useQuery } from '@tanstack/react-query';
import type { HabitEntry } from '../../data/habits-repository';
import { habitsKeys } from '../../data/query';
import { todayIn } from '../../data/runtime';
import { habitRepository, useEffectiveTimeZone } from '../../instances';

/** Today's local date in the user's zone; the query key carries it, so a new day reloads. */
export function useHabitsToday(): string {
  return todayIn(useEffectiveTimeZone());
}

export function useHabits(today: string, includeArchived: boolean) {
  return useQuery<HabitEntry[]>({
    queryKey: habitsKeys.key('list', today, includeArchived),
    queryFn: () => habitRepository.load(today, includeArchived),
  });
}

/** A habit write; on success the habits (and goals) queries reload. */
export function useHabitMutation<V, R>(mutationFn: (variables: V) => Promise<R>) {
  return useMutation<R, Error, V>({
    mutationFn,
    meta: { invalidates: ['habits', 'goals', 'today'] },
  });
}
