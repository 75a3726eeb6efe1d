// What the rituals of the Today page read: the day in the user's zone, today's occurrences of
// every calendar (the free windows) or of the visible ones (ticking and the goal time).

import { useMutation, useQuery } from '@tanstack/react-query';
import { localDayBounds } from '@core/calendar';
import { localDateTime } from '@core/calendar';
import { calendarKeys, type Invalidates } from '../../data/query';
import { systemClock, todayIn } from '../../data/runtime';
import { calendarRepository, useEffectiveTimeZone } from '../../instances';

/** The rituals' day: the date and current minute in the user's zone. */
export function useZoneDay(): { zone: string; date: string; minute: number } {
  const zone = useEffectiveTimeZone();
  const now = systemClock.now();
  const { time } = localDateTime(now, zone);
  const minute = Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));
  return { zone, date: todayIn(zone), minute };
}

/** Today's occurrences in the zone: of all calendars, or of the visible ones with done marks. */
export function useDayOccurrences(date: string, zone: string, scope: 'all' | 'visible') {
  const [from, to] = localDayBounds(date, zone);
  return useQuery({
    queryKey: calendarKeys.key('today', scope, from, to),
    queryFn: async () => {
      const [occurrences, done] = await Promise.all([
        calendarRepository.occurrencesIn(from, to, scope),
        calendarRepository.doneSet(from, to),
      ]);
      return { occurrences, done };
    },
  });
}

/** A ritual's write; it names what it refreshes. */
export function useRitualMutation<V, R>(
  mutationFn: (variables: V) => Promise<R>,
  invalidates: Invalidates,
) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates } });
}
