// The line above Today's cards when the day's timed events exceed the hours norm, over the
// visible calendars. It shares the events card's read of the day.

import { dayStats, overloadMinutes } from '@core/calendar';
import { formatDuration } from '@core/format/duration';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { useEffectiveTimeZone, useSetting } from '../../instances';
import { useCalendarViewData } from './calendar-hooks';

export function TodayOverloadBanner() {
  const { t } = useI18n();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const data = useCalendarViewData('day', today, zone);
  const hours = useSetting('calendar.day_overload_hours');
  if (!data.data || !hours.isFetched) return null;
  const stats = dayStats(data.data.occurrences, today, zone, data.data.done);
  const limit = hours.data ?? 8;
  const over = overloadMinutes(stats.planned_min, limit);
  if (over <= 0) return null;
  const units = { h: t('units.h'), min: t('units.min') };
  const time = (m: number) => formatDuration(m, units);
  return (
    <div className="cal-overload" role="status" data-testid="today-overload">
      <strong>{t('calendar.overload.title', { time: time(over) })}</strong>{' '}
      {t('calendar.overload.text', { planned: time(stats.planned_min), limit })}
    </div>
  );
}
