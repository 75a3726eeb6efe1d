// The steps of a milestones goal: tick, delete, and add by typing a title.

import { useState } from 'react';
import { milestoneTitle } from '@core/goals';
import { FormField } from '../../components/FormField';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { goalRepository } from '../../instances';
import { useGoalMutation, useMilestones } from './goals-hooks';
import { showError } from './notify';

export function MilestonesPanel({ goalId }: { goalId: string }) {
  const t = useT();
  const steps = useMilestones(goalId);
  const [draft, setDraft] = useState('');
  useUnsavedChanges(draft.trim() !== '');
  const onError = (error: Error) => showError(errorText(error));
  const add = useGoalMutation((title: string) => goalRepository.addMilestone(goalId, title));
  const tick = useGoalMutation((v: { id: string; done: boolean }) =>
    goalRepository.setMilestone(v.id, v.done),
  );
  const remove = useGoalMutation((id: string) => goalRepository.removeMilestone(id));
  const title = milestoneTitle(draft);

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    if (title === null || add.isPending) return;
    // The typed title stays in the field until it is stored.
    add.mutate(title, { onSuccess: () => setDraft(''), onError });
  };

  return (
    <div className="goal-milestones">
      <ul>
        {(steps.data ?? []).map((m) => (
          <li key={m.id}>
            <label className={m.done ? 'goal-done' : undefined}>
              <input
                type="checkbox"
                checked={m.done}
                onChange={(e) => tick.mutate({ id: m.id, done: e.target.checked }, { onError })}
              />
              {m.title}
            </label>
            <button
              type="button"
              className="icon"
              aria-label={`${t('common.delete')}: ${m.title}`}
              title={t('common.delete')}
              onClick={() => remove.mutate(m.id, { onError })}
            >
              ×
            </button>
          </li>
        ))}
      </ul>
      <form className="goal-entry-row" onSubmit={submit}>
        <FormField label={t('goals.milestones.add')}>
          {(control) => (
            <input {...control} value={draft} onChange={(e) => setDraft(e.target.value)} />
          )}
        </FormField>
        <button type="submit" disabled={title === null || add.isPending}>
          {t('common.create')}
        </button>
      </form>
    </div>
  );
}
