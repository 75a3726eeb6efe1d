// The Today card "Привычки на сегодня": the non-archived habits scheduled today with their tick
// box and streak; nothing at all while there are no habits.

import { Link } from 'react-router';
import { habitBadges, isScheduled, readSchedule } from '@core/habits';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useT } from '../../i18n';
import { habitRepository } from '../../instances';
import { useHabitMutation, useHabits } from './habits-hooks';

export function TodayHabitsCard() {
  const t = useT();
  // The habit widget follows the system's date.
  const today = todayIn();
  const habits = useHabits(today, false);
  const tick = useHabitMutation((v: { id: string; done: boolean }) =>
    habitRepository.setCheck(v.id, today, v.done),
  );
  if (!habits.data || habits.data.length === 0) return null;
  const due = habits.data.filter((e) =>
    isScheduled(readSchedule(e.habit.schedule_type, e.habit.schedule_json), today),
  );
  return (
    <section
      className="card today-card"
      aria-labelledby="today-habits-title"
      data-testid="today-habits"
    >
      <div className="today-card-head">
        <h2 id="today-habits-title" className="card-title">
          {t('habits.today')}
        </h2>
        <Link to="/habits">{t('habits.all')}</Link>
      </div>
      {due.length === 0 ? (
        <p className="muted">{t('habits.noneToday')}</p>
      ) : (
        <ul className="today-list">
          {due.map(({ habit, ticks, stats }) => {
            const badges = habitBadges(habit, stats, ticks, today);
            return (
              <li key={habit.id} className="today-habit">
                <input
                  type="checkbox"
                  className="habit-check"
                  checked={badges.tickedToday}
                  aria-label={`${t('habits.check')}: ${habit.title}`}
                  aria-busy={tick.isPending || undefined}
                  onChange={(e) => {
                    if (tick.isPending) return;
                    tick.mutate(
                      { id: habit.id, done: e.target.checked },
                      { onError: (error) => showError(errorText(error)) },
                    );
                  }}
                />
                <span className={badges.tickedToday ? 'habit-title done' : 'habit-title'}>
                  {habit.title}
                </span>
                {badges.streak?.lit ? (
                  <span className="habit-streak lit" title={t('habits.streakHint')}>
                    {t(
                      badges.streak.unit === 'weeks' ? 'habits.streakWeeks' : 'habits.streakDays',
                      { n: badges.streak.value },
                    )}
                  </span>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
