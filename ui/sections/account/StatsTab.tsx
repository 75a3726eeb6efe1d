// "Статистика": the current month in the user's zone, read from every section's tables.

import { useQuery } from '@tanstack/react-query';
import { formatMonthTitle } from '@core/format/date';
import { formatDuration } from '@core/format/duration';
import { formatMoney } from '@core/format/money';
import { formatNumber } from '@core/format/number';
import { lastDayOfMonth } from '@core/goals';
import { activeRuns } from '@core/today';
import { statsKeys } from '../../data/query';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { statsRepository, useEffectiveTimeZone } from '../../instances';
import { kindName } from '../health/labels';

export function StatsTab() {
  const { t, language } = useI18n();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const month = today.slice(0, 7);
  const first = `${month}-01`;
  const last = lastDayOfMonth(month);
  const data = useQuery({
    queryKey: statsKeys.key('month', today, zone),
    queryFn: async () => {
      const [dates, goals, tasksDone, time, activity, weight, money, diary] = await Promise.all([
        statsRepository.activeDates(),
        statsRepository.goals(month),
        statsRepository.tasksDone(first, last),
        statsRepository.goalTime(today, zone),
        statsRepository.activity(first, last),
        statsRepository.weightChange(first, last),
        statsRepository.money(first, last),
        statsRepository.diary(first, last),
      ]);
      return {
        runs: activeRuns(dates, today),
        goals,
        tasksDone,
        time,
        activity,
        weight,
        money,
        diary,
      };
    },
  });
  const units = { h: t('units.h'), min: t('units.min') };
  if (!data.data) {
    return (
      <div role="tabpanel">
        <p className="muted">{t('common.loading')}</p>
      </div>
    );
  }
  const d = data.data;
  const pct = (p: number | null) => (p === null ? '—' : `${p}%`);
  const card = (title: string, body: React.ReactNode) => (
    <section className="card stats-card" aria-label={title}>
      <h2 className="card-title">{title}</h2>
      {body}
    </section>
  );
  return (
    <div role="tabpanel" data-testid="stats-tab">
      <p className="stats-month">
        {t('stats.month')}: {formatMonthTitle(month, language)}
      </p>
      <div className="stats-grid">
        {card(
          t('stats.streak'),
          <>
            <p className="stats-big">{d.runs.current}</p>
            <p className="muted">
              {t('stats.streakHint', { longest: d.runs.longest, total: d.runs.total })}
            </p>
          </>,
        )}
        {card(
          t('stats.goals'),
          <ul className="stats-lines">
            <li>
              {t('stats.goalsActive')}: {d.goals.active}
            </li>
            <li>
              {t('stats.goalsDoneMonth')}: {d.goals.doneMonth}
            </li>
            <li>
              {t('stats.goalsDoneYear')}: {d.goals.doneYear}
            </li>
            <li>{t('stats.tasksDone', { n: d.tasksDone })}</li>
          </ul>,
        )}
        {card(
          t('stats.goalTime'),
          <ul className="stats-lines">
            <li>
              {t('stats.week')}: {formatDuration(d.time.week.minutes, units)},{' '}
              {t('stats.direct', { pct: pct(d.time.week.directPct) })}
            </li>
            <li>
              {t('stats.month')}: {formatDuration(d.time.month.minutes, units)},{' '}
              {t('stats.direct', { pct: pct(d.time.month.directPct) })}
            </li>
          </ul>,
        )}
        {card(
          t('stats.activity'),
          <>
            {d.activity.length === 0 ? (
              <p className="muted">{t('stats.noActivity')}</p>
            ) : (
              <ul className="stats-lines">
                {d.activity.map((a) => (
                  <li key={`${a.type}-${a.name ?? ''}`}>
                    {kindName(t, a.type, a.name)}:{' '}
                    {[
                      t('stats.workouts', { n: a.n }),
                      a.distance_m > 0
                        ? `${formatNumber(Math.round(a.distance_m / 100) / 10)} ${t('units.km')}`
                        : null,
                      a.duration_sec > 0
                        ? formatDuration(Math.round(a.duration_sec / 60), units)
                        : null,
                    ]
                      .filter(Boolean)
                      .join(' · ')}
                  </li>
                ))}
              </ul>
            )}
            {d.weight ? (
              <p>
                {t('stats.weight', {
                  last: formatNumber(d.weight.last),
                  delta: `${d.weight.delta > 0 ? '+' : ''}${formatNumber(d.weight.delta)}`,
                })}
              </p>
            ) : null}
          </>,
        )}
        {card(
          `${t('stats.finance')} · ${d.money.currency}`,
          <ul className="stats-lines">
            <li>
              {t('stats.income')}: {formatMoney(d.money.income, d.money.currency)}
            </li>
            <li>
              {t('stats.expense')}: {formatMoney(d.money.expense, d.money.currency)}
            </li>
            <li>
              {t('stats.balance')}: {formatMoney(d.money.balance, d.money.currency)}
            </li>
            {d.money.missingFx > 0 ? (
              <li>{t('stats.missingFx', { n: d.money.missingFx })}</li>
            ) : null}
          </ul>,
        )}
        {card(
          t('stats.diary'),
          <ul className="stats-lines">
            <li>{t('stats.diaryEntries', { n: d.diary.n })}</li>
            {d.diary.mood !== null ? (
              <li>{t('stats.mood', { v: formatNumber(d.diary.mood) })}</li>
            ) : null}
          </ul>,
        )}
      </div>
    </div>
  );
}
