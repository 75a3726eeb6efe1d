// One goal in the columns and tree views; clicking it opens the goal panel.

import { formatDueDate } from '@core/format/date';
import type { Goal, Pace, SmartAssessment } from '@core/goals';
import { useI18n } from '../../i18n';
import { GoalPace } from './GoalPace';
import { statusLabel } from './labels';
import { SmartBadges } from './SmartBadges';

export function ProgressBar({ value, label }: { value: number; label: string }) {
  const pct = Math.round(value);
  return (
    <div className="goal-progress">
      <div
        className="goal-progress-bar"
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={pct}
      >
        <div
          className="goal-progress-fill"
          style={{ width: `${Math.min(100, Math.max(0, pct))}%` }}
        />
      </div>
      <span className="goal-progress-pct">{pct}%</span>
    </div>
  );
}

export function GoalCard({
  goal,
  progress,
  pace,
  smart,
  selected,
  onOpen,
}: {
  goal: Goal;
  progress: number;
  pace: Pace | null;
  smart: SmartAssessment;
  selected: boolean;
  onOpen: (id: string) => void;
}) {
  const { t, language } = useI18n();
  const classes = ['goal-card'];
  if (goal.status !== 'active') classes.push('goal-card-dim');
  if (selected) classes.push('goal-card-selected');
  return (
    <button
      type="button"
      className={classes.join(' ')}
      aria-pressed={selected}
      data-goal-id={goal.id}
      onClick={() => onOpen(goal.id)}
    >
      <span className={goal.status === 'done' ? 'goal-card-title goal-done' : 'goal-card-title'}>
        {goal.title}
      </span>
      <ProgressBar value={progress} label={t('goals.progress')} />
      <GoalPace pace={pace} compact />
      <span className="goal-card-due">
        {goal.due_date
          ? t('goals.due', { date: formatDueDate(goal.due_date, language) })
          : t('goals.noDue')}
      </span>
      {goal.status !== 'active' ? (
        <span className="goal-card-status">{statusLabel(t, goal.status)}</span>
      ) : null}
      <SmartBadges smart={smart} />
    </button>
  );
}
