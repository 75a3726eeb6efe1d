// What an occurrence shows wherever it appears: its time, its title and "без цели".

import type { Occurrence } from '@core/calendar';
import { useT } from '../../i18n';

export interface OccurrenceLook {
  zone: string;
  showNoGoal: boolean;
  isDone: (occurrence: Occurrence) => boolean;
  colorOf: (calendarId: string) => string | null;
}

/** The class names of an occurrence: goal tint or grey, done struck through. */
export function occurrenceClass(
  base: string,
  occurrence: Occurrence,
  look: OccurrenceLook,
): string {
  const goal = occurrence.event.goal_id && occurrence.event.goal_weight > 0;
  return [base, goal ? 'cal-goal' : 'cal-nogoal', look.isDone(occurrence) ? 'cal-done' : '']
    .filter(Boolean)
    .join(' ');
}

export function EventLabel({
  occurrence,
  time,
  look,
}: {
  occurrence: Occurrence;
  time?: string;
  look: OccurrenceLook;
}) {
  const t = useT();
  const noGoal = look.showNoGoal && !occurrence.event.goal_id;
  return (
    <>
      {time ? <span className="cal-event-time">{time}</span> : null}
      <span className="cal-event-title">{occurrence.event.title}</span>
      {noGoal ? <span className="cal-event-nogoal"> · {t('calendar.noGoal')}</span> : null}
    </>
  );
}
