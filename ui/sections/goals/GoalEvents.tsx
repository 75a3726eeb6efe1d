// "Связанные события": the time the calendar's events give the goal this week and this month,
// sub-goals' events included.

import { formatDuration } from '@core/format/duration';
import { useT } from '../../i18n';
import { useGoalMinutes } from './goals-hooks';

export function GoalEvents({
  goalId,
  today,
  zone,
}: {
  goalId: string;
  today: string;
  zone: string;
}) {
  const t = useT();
  const minutes = useGoalMinutes(today, zone);
  const units = { h: t('units.h'), min: t('units.min') };
  return (
    <>
      <h3>{t('goals.events')}</h3>
      {minutes.data ? (
        <p className="goal-time" data-testid="goal-time">
          {t('calendar.goalMinutes', {
            week: formatDuration(minutes.data.week.get(goalId) ?? 0, units),
            month: formatDuration(minutes.data.month.get(goalId) ?? 0, units),
          })}
        </p>
      ) : null}
      <p className="hint">{t('goals.eventsSoon')}</p>
    </>
  );
}
