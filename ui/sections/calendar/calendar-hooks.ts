// The calendar's reads and writes; every write refreshes everything cached under "calendar"
// (and "today", whose widgets show the same occurrences).

import { keepPreviousData, useMutation, useQuery } from '@tanstack/react-query';
import { viewWindow, type CalendarView } from '@core/calendar';
import type { CalendarViewData } from '../../data/calendar-repository';
import { calendarKeys } from '../../data/query';
import { calendarRepository } from '../../instances';

/** Calendars, occurrences of the visible ones and done marks of the view's period. */
export function useCalendarViewData(view: CalendarView, date: string, zone: string) {
  const [from, to] = viewWindow(view, date, zone);
  return useQuery<CalendarViewData>({
    queryKey: calendarKeys.key('view', from, to),
    queryFn: () => calendarRepository.viewData(from, to),
    // The old period stays on screen while the next one loads: no flash on every arrow press.
    placeholderData: keepPreviousData,
  });
}

/** A calendar write; on success the calendar's and Today's reads reload. */
export function useCalendarMutation<V, R = void>(mutationFn: (variables: V) => Promise<R>) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates: ['calendar', 'today'] } });
}
