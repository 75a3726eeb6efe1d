// Today's "time for goals": the day's statistics over the visible calendars, from the same read
// as the events card.

import { dayStats } from '@core/calendar';
import { formatDuration } from '@core/format/duration';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { useEffectiveTimeZone } from '../../instances';
import { useCalendarViewData } from './calendar-hooks';

export function TodayGoalTimeCard() {
  const { t } = useI18n();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const data = useCalendarViewData('day', today, zone);
  if (!data.data) return null;
  const stats = dayStats(data.data.occurrences, today, zone, data.data.done);
  const units = { h: t('units.h'), min: t('units.min') };
  const time = (m: number) => formatDuration(m, units);
  const pct = Math.round(stats.share * 100);

  return (
    <section className="cal-goal-time-card" aria-labelledby="cal-goal-time-title">
      <h2 id="cal-goal-time-title">{t('calendar.contribution.title')}</h2>
      {stats.planned_min === 0 ? (
        <p className="hint">{t('calendar.contribution.empty')}</p>
      ) : (
        <>
          <p>{t('calendar.contribution.today', { time: time(stats.goal_min), pct })}</p>
          <div
            className="cal-goal-time-bar"
            role="progressbar"
            aria-label={t('calendar.contribution.title')}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={pct}
          >
            <span style={{ width: `${Math.min(100, pct)}%` }} />
          </div>
          <ul className="cal-contribution">
            <li>{t('calendar.contribution.direct', { time: time(stats.direct_min) })}</li>
            <li>{t('calendar.contribution.planned', { time: time(stats.planned_min) })}</li>
            <li>{t('calendar.contribution.done', { time: time(stats.done.goal_min) })}</li>
          </ul>
        </>
      )}
    </section>
  );
}
