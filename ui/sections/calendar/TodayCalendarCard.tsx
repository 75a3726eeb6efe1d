// The calendar's card for Today: the day's events with their done boxes, over the visible
// calendars. The time for goals has a card of its own (TodayGoalTimeCard), and the overload line
// stands above the cards (TodayOverloadBanner).

import type { Occurrence } from '@core/calendar';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { calendarRepository, useEffectiveTimeZone, useSetting } from '../../instances';
import { useCalendarMutation, useCalendarViewData } from './calendar-hooks';
import { EventLabel, occurrenceClass, type OccurrenceLook } from './EventLabel';
import { timeRange } from './format';

export function TodayCalendarCard() {
  const { t } = useI18n();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const data = useCalendarViewData('day', today, zone);
  const noGoal = useSetting('calendar.show_no_goal');
  const markDone = useCalendarMutation((v: { occurrence: Occurrence; done: boolean }) =>
    calendarRepository.setDone(v.occurrence, v.done),
  );
  if (!data.data) return null;
  const { occurrences, done, calendars } = data.data;
  const look: OccurrenceLook = {
    zone,
    showNoGoal: noGoal.data ?? true,
    isDone: (o) => calendarRepository.isDone(done, o),
    colorOf: (id) => calendars.find((c) => c.id === id)?.color ?? null,
  };

  return (
    <section className="cal-today-card" aria-labelledby="cal-today-title">
      <h2 id="cal-today-title">{t('calendar.todayEvents')}</h2>
      {occurrences.length === 0 ? (
        <p className="hint">{t('calendar.noEvents')}</p>
      ) : (
        <ul className="cal-today-list">
          {occurrences.map((o) => (
            <li
              key={`${o.event.id}|${o.key}`}
              className={occurrenceClass('cal-agenda-row', o, look)}
            >
              <input
                type="checkbox"
                checked={look.isDone(o)}
                aria-label={`${t('calendar.fields.done')}: ${o.event.title}`}
                onChange={(e) =>
                  markDone.mutate(
                    { occurrence: o, done: e.target.checked },
                    { onError: (error) => showError(errorText(error)) },
                  )
                }
              />
              <span className="cal-agenda-time">
                {o.allDay ? t('calendar.allDay') : timeRange(o, zone)}
              </span>
              <span>
                <EventLabel occurrence={o} look={look} />
              </span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
