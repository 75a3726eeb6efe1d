// The panel of a special goal type, headed by the type's label; nothing for classic goals.

import type { Goal } from '@core/goals';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { goalRepository } from '../../instances';
import { useGoalMutation, useLinkedHabitTitles } from './goals-hooks';
import { typeLabel } from './labels';
import { MilestonesPanel } from './MilestonesPanel';
import { showError } from './notify';
import { ValuesPanel } from './ValuesPanel';

function LinkedHabits({ goalId }: { goalId: string }) {
  const t = useT();
  const titles = useLinkedHabitTitles(goalId).data ?? [];
  return (
    <p>
      {titles.length > 0
        ? t('goals.habit.linked', { names: titles.join(', ') })
        : t('goals.habit.none')}
    </p>
  );
}

function BooleanGoal({ goal }: { goal: Goal }) {
  const t = useT();
  const markDone = useGoalMutation(() => goalRepository.setStatus(goal.id, 'done'));
  if (goal.status === 'done') return <p className="goal-bool-done">{t('goals.bool.done')}</p>;
  return (
    <button
      type="button"
      className="primary"
      disabled={markDone.isPending}
      onClick={() => markDone.mutate(undefined, { onError: (e) => showError(errorText(e)) })}
    >
      {t('goals.bool.markDone')}
    </button>
  );
}

export function GoalTypePanel({ goal, today, zone }: { goal: Goal; today: string; zone: string }) {
  const t = useT();
  if (goal.goal_type === 'classic') return null;
  let body;
  switch (goal.goal_type) {
    case 'milestones':
      body = <MilestonesPanel goalId={goal.id} />;
      break;
    case 'target':
    case 'average':
      body = <ValuesPanel goal={goal} today={today} zone={zone} />;
      break;
    case 'habit':
      body = <LinkedHabits goalId={goal.id} />;
      break;
    case 'boolean':
      body = <BooleanGoal goal={goal} />;
      break;
  }
  return (
    <section className="goal-type-panel" aria-labelledby={`goal-type-${goal.id}`}>
      <h3 id={`goal-type-${goal.id}`}>{typeLabel(t, goal.goal_type)}</h3>
      {body}
    </section>
  );
}
