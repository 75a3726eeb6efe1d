// "Новая цель" / "Добавить подцель": title, level, area and due date.

import { useId, useState } from 'react';
import {
  areaChoices,
  goalInputMessageKey,
  levelsBelow,
  validateGoalInput,
  type Goal,
  type GoalArea,
  type GoalFormErrors,
  type GoalLevel,
} from '@core/goals';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { useGoalMutation } from './goals-hooks';
import { areaLabel, levelLabel } from './labels';
import { Modal } from './Modal';
import { showError, showToast } from './notify';
import { goalRepository } from '../../instances';

export interface CreateRequest {
  parent?: Goal | null;
  level?: GoalLevel;
  area?: GoalArea;
}

export function CreateGoalDialog({
  request,
  onClose,
  onCreated,
}: {
  request: CreateRequest;
  onClose: () => void;
  onCreated: (goal: Goal) => void;
}) {
  const t = useT();
  const ids = { title: useId(), level: useId(), area: useId(), due: useId() };
  const parent = request.parent ?? null;
  const levels = levelsBelow(parent?.level);
  const wantedLevel = request.level ?? 'month';
  const defaultArea = request.area ?? parent?.area ?? 'personal';
  const areas = areaChoices(defaultArea);
  const [title, setTitle] = useState('');
  const [level, setLevel] = useState<GoalLevel>(
    levels.includes(wantedLevel) ? wantedLevel : (levels[0] ?? 'month'),
  );
  const [area, setArea] = useState<GoalArea>(defaultArea);
  const [due, setDue] = useState('');
  const [errors, setErrors] = useState<GoalFormErrors>({});
  const create = useGoalMutation((values: Parameters<typeof goalRepository.create>[0]) =>
    goalRepository.create(values),
  );

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    const checked = validateGoalInput({ title, level, area, due_date: due });
    if (!checked.ok) {
      setErrors(checked.errors);
      return;
    }
    const v = checked.values;
    create.mutate(
      {
        title: v.title,
        level: v.level,
        area: v.area,
        due_date: v.due_date,
        parent_id: parent?.id ?? null,
      },
      {
        onSuccess: (goal) => {
          showToast(t('goals.created'));
          onCreated(goal);
        },
        onError: (error) => showError(errorText(error)),
      },
    );
  };

  const fieldError = (field: keyof GoalFormErrors, id: string) => {
    const code = errors[field];
    return code ? (
      <p className="field-error" id={`${id}-error`} role="alert">
        {t(goalInputMessageKey(code))}
      </p>
    ) : null;
  };

  return (
    <Modal
      title={parent ? t('goals.addChild') : t('goals.create')}
      description={parent?.title}
      onClose={onClose}
    >
      <form className="goal-form" onSubmit={submit} noValidate>
        <label htmlFor={ids.title}>{t('goals.fields.title')}</label>
        <input
          id={ids.title}
          name="title"
          value={title}
          aria-invalid={errors.title ? true : undefined}
          aria-describedby={errors.title ? `${ids.title}-error` : undefined}
          onChange={(e) => setTitle(e.target.value)}
        />
        {fieldError('title', ids.title)}
        <label htmlFor={ids.level}>{t('goals.fields.level')}</label>
        <select
          id={ids.level}
          name="level"
          value={level}
          onChange={(e) => setLevel(e.target.value as GoalLevel)}
        >
          {levels.map((l) => (
            <option key={l} value={l}>
              {levelLabel(t, l)}
            </option>
          ))}
        </select>
        <label htmlFor={ids.area}>{t('goals.fields.area')}</label>
        <select
          id={ids.area}
          name="area"
          value={area}
          onChange={(e) => setArea(e.target.value as GoalArea)}
        >
          {areas.map((a) => (
            <option key={a} value={a}>
              {areaLabel(t, a)}
            </option>
          ))}
        </select>
        <label htmlFor={ids.due}>{t('goals.fields.dueDate')}</label>
        <input
          id={ids.due}
          name="due_date"
          type="date"
          value={due}
          aria-invalid={errors.due_date ? true : undefined}
          onChange={(e) => setDue(e.target.value)}
        />
        {fieldError('due_date', ids.due)}
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={create.isPending}>
            {t('common.create')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
