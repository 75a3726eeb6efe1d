// The "Активность" card of Today: today's workout energy and distance, and the latest weight.

import { useQuery } from '@tanstack/react-query';
import { formatDayDotMonth } from '@core/format/date';
import { formatNumber } from '@core/format/number';
import { healthKeys } from '../../data/query';
import { todayIn } from '../../data/runtime';
import { useT } from '../../i18n';
import { healthRepository, useEffectiveTimeZone, useSetting } from '../../instances';
import { kcalText } from './labels';

export function ActivityWidget() {
  const t = useT();
  const today = todayIn(useEffectiveTimeZone());
  const hidden = useSetting('health.hidden_modules');
  const data = useQuery({
    queryKey: healthKeys.key('widget', today),
    queryFn: async () => {
      const [sums, last] = await Promise.all([
        healthRepository.activitySums(today),
        healthRepository.latestWeight(),
      ]);
      return { sums, last };
    },
  });
  if ((hidden.data ?? []).includes('activity') || !data.data) return null;
  const { sums, last } = data.data;
  return (
    <section className="health-card health-widget" aria-labelledby="health-widget-title">
      <h2 id="health-widget-title">{t('health.widget.title')}</h2>
      {sums.burned > 0 ? (
        <>
          <p>{t('health.widget.kcal', { kcal: kcalText(sums.burned) })}</p>
          <p>
            {t('health.widget.km', { km: (sums.distance_m / 1000).toFixed(2).replace('.', ',') })}
          </p>
        </>
      ) : (
        <p className="health-muted">{t('health.widget.empty')}</p>
      )}
      {last ? (
        <p>
          {t('health.lastWeight', {
            kg: formatNumber(last.kg),
            date: formatDayDotMonth(last.date),
          })}
        </p>
      ) : null}
    </section>
  );
}
