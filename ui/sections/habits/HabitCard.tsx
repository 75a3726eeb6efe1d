// One habit: today's tick, the title and minimum, the come-back hint, the flame and the freeze;
// the schedule line with the 30-day rate, this week's count and the reminder; the year grid.

import { memo } from 'react';
import { habitBadges, readSchedule } from '@core/habits';
import { errorText } from '../../data/errors';
import type { HabitEntry } from '../../data/habits-repository';
import { useT } from '../../i18n';
import { habitRepository } from '../../instances';
import { showError, showToast } from '../../components/toasts';
import { HabitGrid } from './HabitGrid';
import { AlarmIcon, FlameIcon } from './HabitIcons';
import { useHabitMutation } from './habits-hooks';
import { scheduleText } from './labels';

export const HabitCard = memo(function HabitCard({
  entry,
  today,
  onEdit,
}: {
  entry: HabitEntry;
  today: string;
  onEdit: (id: string) => void;
}) {
  const t = useT();
  const { habit, ticks, stats } = entry;
  const schedule = readSchedule(habit.schedule_type, habit.schedule_json);
  const badges = habitBadges(habit, stats, ticks, today);
  const tick = useHabitMutation((done: boolean) => habitRepository.setCheck(habit.id, today, done));
  const archive = useHabitMutation((archived: boolean) =>
    habitRepository.update(habit.id, { archived }),
  );
  const titleId = `habit-${habit.id}-title`;

  return (
    <article
      className={habit.archived ? 'habit-card habit-archived' : 'habit-card'}
      aria-labelledby={titleId}
      data-habit={habit.id}
    >
      <div className="habit-row">
        <input
          type="checkbox"
          className="habit-check"
          checked={badges.tickedToday}
          aria-label={`${t('habits.check')}: ${habit.title}`}
          // One write at a time; not disabled meanwhile, so the keyboard focus stays here.
          aria-busy={tick.isPending || undefined}
          onChange={(e) => {
            if (tick.isPending) return;
            tick.mutate(e.target.checked, { onError: (error) => showError(errorText(error)) });
          }}
        />
        <div className="habit-name">
          <h2 id={titleId} className={badges.tickedToday ? 'habit-title done' : 'habit-title'}>
            {habit.title}
          </h2>
          {habit.min_version ? (
            <span className="habit-min">
              {t('habits.minPrefix')}: {habit.min_version}
            </span>
          ) : null}
          {badges.comeBack ? <span className="habit-comeback">{t('habits.comeBack')}</span> : null}
        </div>
        {badges.streak ? (
          <span
            className={badges.streak.lit ? 'habit-streak lit' : 'habit-streak'}
            title={t('habits.streakHint')}
          >
            <FlameIcon />{' '}
            {t(badges.streak.unit === 'weeks' ? 'habits.streakWeeks' : 'habits.streakDays', {
              n: badges.streak.value,
            })}
            <span className="habit-sr">. {t('habits.streakHint')}</span>
          </span>
        ) : null}
        {badges.frozen ? (
          <span
            className="habit-frozen"
            role="img"
            aria-label={t('habits.frozen')}
            title={t('habits.frozen')}
          >
            ❄
          </span>
        ) : null}
      </div>
      <p className="habit-meta">
        <span>{scheduleText(t, schedule)}</span>
        <span>{t('habits.rate30', { pct: badges.ratePercent })}</span>
        {badges.week ? (
          <span>{t('habits.weekDone', { done: badges.week.done, n: badges.week.of })}</span>
        ) : null}
        {habit.remind_at ? (
          <span className="habit-remind" title={t('habits.remindAt', { time: habit.remind_at })}>
            <AlarmIcon label={t('habits.fields.remind')} /> {habit.remind_at}
          </span>
        ) : null}
        {habit.archived ? <span className="habit-badge">{t('habits.archived')}</span> : null}
      </p>
      <HabitGrid title={habit.title} schedule={schedule} ticks={ticks} today={today} />
      <div className="habit-actions">
        <button
          type="button"
          aria-label={`${t('common.edit')}: ${habit.title}`}
          onClick={() => onEdit(habit.id)}
        >
          {t('common.edit')}
        </button>
        <button
          type="button"
          disabled={archive.isPending}
          onClick={() =>
            archive.mutate(!habit.archived, {
              onSuccess: () => showToast(t('habits.saved')),
              onError: (error) => showError(errorText(error)),
            })
          }
        >
          {habit.archived ? t('habits.unarchive') : t('habits.archive')}
        </button>
      </div>
    </article>
  );
});
