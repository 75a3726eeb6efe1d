// Agenda: the 14 days from the shown day that have events, each row with its done box.

import { agendaDays, type Occurrence } from '@core/calendar';
import { EmptyState } from '../../components/EmptyState';
import { useI18n } from '../../i18n';
import { EventLabel, occurrenceClass, type OccurrenceLook } from './EventLabel';
import { dayTitle, timeRange } from './format';

export function AgendaList({
  date,
  occurrences,
  look,
  onOpen,
  onDone,
}: {
  date: string;
  occurrences: readonly Occurrence[];
  look: OccurrenceLook;
  onOpen: (occurrence: Occurrence) => void;
  onDone: (occurrence: Occurrence, done: boolean) => void;
}) {
  const { t, localeTag } = useI18n();
  const days = agendaDays(occurrences, date, look.zone);
  if (days.length === 0) {
    return (
      <EmptyState
        className="cal-empty"
        title={t('calendar.noEvents')}
        text={t('calendar.emptyText')}
      />
    );
  }
  return (
    <div className="cal-agenda">
      {days.map((day) => (
        <section
          key={day.date}
          className="cal-agenda-day"
          aria-label={dayTitle(localeTag, day.date)}
        >
          <h3>{dayTitle(localeTag, day.date)}</h3>
          <ul>
            {day.occurrences.map((o) => (
              <li
                key={`${o.event.id}|${o.key}`}
                className={occurrenceClass('cal-agenda-row', o, look)}
              >
                <input
                  type="checkbox"
                  checked={look.isDone(o)}
                  aria-label={`${t('calendar.fields.done')}: ${o.event.title}`}
                  onChange={(e) => onDone(o, e.target.checked)}
                />
                <span className="cal-agenda-time">
                  {o.allDay ? t('calendar.allDay') : timeRange(o, look.zone)}
                </span>
                <button type="button" className="cal-agenda-open" onClick={() => onOpen(o)}>
                  <EventLabel occurrence={o} look={look} />
                </button>
              </li>
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}
