// The Today card "Цели месяца": the active month goals of this month in goal order, each with
// its rounded progress and bar.

import { Link } from 'react-router';
import { monthGoals } from '@core/goals';
import { todayIn, systemTimeZone } from '../../data/runtime';
import { useT } from '../../i18n';
import { useSetting } from '../../instances';
import { ProgressBar } from './GoalCard';
import { useGoals } from './goals-hooks';

export function MonthGoalsCard() {
  const t = useT();
  const goals = useGoals();
  const limit = useSetting('goals.today_widget_limit');
  const data = goals.data;
  if (!data || !limit.isFetched) return null;
  const month = todayIn().slice(0, 7);
  const list = monthGoals(
    data.goals.filter((g) => g.status === 'active'),
    month,
    systemTimeZone() ?? 'UTC',
  ).slice(0, limit.data ?? 5);
  return (
    <section
      className="card today-card"
      aria-labelledby="today-goals-title"
      data-testid="today-goals"
    >
      <h2 id="today-goals-title" className="card-title">
        {t('goals.todayWidget')}
      </h2>
      {list.length === 0 ? (
        <p className="muted">{t('goals.todayEmpty')}</p>
      ) : (
        <ul className="today-list">
          {list.map((g) => {
            const value = Math.round(data.progress[g.id] ?? 0);
            return (
              <li key={g.id} className="today-goal">
                <Link to="/goals">{g.title}</Link>
                <ProgressBar value={value} label={`${t('goals.progress')}: ${g.title}`} />
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
