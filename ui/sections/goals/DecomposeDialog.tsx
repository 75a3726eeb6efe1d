// "Разбить на подцели": sub-goals proposed by the assistant, edited and ticked by the user; only
// the ticked ones with a title are created, under the goal, one level lower.

import { useState } from 'react';
import { assistantGoal, readSubgoals, type ProposedSubgoal } from '@core/assistant';
import type { Goal, GoalLevel } from '@core/goals';
import { AssistantDialog } from '../../components/AssistantDialog';
import { showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useT } from '../../i18n';
import { assistantClient, goalRepository } from '../../instances';
import { assistantErrorText } from '../../service/assistant-client';
import { useGoalMutation } from './goals-hooks';
import { showError } from './notify';

export function DecomposeDialog({
  goal,
  childLevel,
  existing,
  onClose,
}: {
  goal: Goal;
  childLevel: GoalLevel;
  existing: readonly Goal[];
  onClose: () => void;
}) {
  const t = useT();
  const request = async () =>
    readSubgoals(
      await assistantClient.askAssistant('goal_decompose', {
        today: todayIn(),
        goal: assistantGoal(goal),
        child_level: childLevel,
        existing: existing.map((c) => c.title),
      }),
      goal.due_date,
    );
  return (
    <AssistantDialog
      title={`${t('ai.decomposeTitle')}: ${goal.title}`}
      request={request}
      describeError={(e) => assistantErrorText(e)}
      onClose={onClose}
    >
      {(proposed) => (
        <SubgoalList goal={goal} childLevel={childLevel} proposed={proposed} onDone={onClose} />
      )}
    </AssistantDialog>
  );
}

function SubgoalList({
  goal,
  childLevel,
  proposed,
  onDone,
}: {
  goal: Goal;
  childLevel: GoalLevel;
  proposed: ProposedSubgoal[];
  onDone: () => void;
}) {
  const t = useT();
  const [items, setItems] = useState(() => proposed.map((p) => ({ ...p, on: true })));
  const chosen = items.filter((i) => i.on && i.title.trim());
  const create = useGoalMutation(async (list: ProposedSubgoal[]) => {
    for (const s of list) {
      await goalRepository.create({
        title: s.title.trim(),
        level: childLevel,
        area: goal.area,
        parent_id: goal.id,
        description: s.description,
        due_date: s.due_date,
        metric_unit: s.metric_unit,
        target_value: s.target_value,
      });
    }
    return list.length;
  });
  return (
    <div className="goal-ai">
      <p className="muted">{t('ai.decomposeHint')}</p>
      <ul className="goal-ai-subgoals">
        {items.map((item, i) => (
          <li key={i}>
            <input
              type="checkbox"
              checked={item.on}
              aria-label={item.title || String(i + 1)}
              onChange={(e) =>
                setItems(items.map((x, j) => (j === i ? { ...x, on: e.target.checked } : x)))
              }
            />
            <input
              type="text"
              value={item.title}
              aria-label={t('goals.fields.title')}
              onChange={(e) =>
                setItems(items.map((x, j) => (j === i ? { ...x, title: e.target.value } : x)))
              }
            />
          </li>
        ))}
      </ul>
      <button
        type="button"
        className="primary"
        disabled={chosen.length === 0 || create.isPending}
        onClick={() =>
          create.mutate(chosen, {
            onSuccess: (n) => {
              showToast(t('ai.created', { n }));
              onDone();
            },
            onError: (error) => showError(errorText(error)),
          })
        }
      >
        {t('ai.createSelected', { n: chosen.length })}
      </button>
    </div>
  );
}
