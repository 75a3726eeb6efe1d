// "Новая цель" / "Добавить подцель": title, level, area and due date.

import { useState } from 'react';
import {
  areaChoices,
  goalInputMessageKey,
  levelsBelow,
  GOAL_TITLE_MAX,
  remainingGoalErrors,
  titleLength,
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
import { CharacterCounter } from '../../components/CharacterCounter';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { SelectField } from '../../components/SelectField';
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
  const dirty = title.trim() !== '' || due !== '';
  // A message goes as soon as its field is fixed, not at the next save.
  const recheck = (patch: { title?: string; due_date?: string }) =>
    setErrors((shown) =>
      remainingGoalErrors(shown, { title, level, area, due_date: due, ...patch }),
    );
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

  const message = (field: keyof GoalFormErrors) => {
    const code = errors[field];
    return code ? t(goalInputMessageKey(code)) : null;
  };

  return (
    <Modal
      closeButton
      title={parent ? t('goals.addChild') : t('goals.create')}
      description={parent?.title}
      onClose={onClose}
      dirty={dirty}
    >
      <form className="goal-form" onSubmit={submit} noValidate>
        <FormField label={t('goals.fields.title')} error={message('title')}>
          {(control) => (
            <input
              {...control}
              name="title"
              value={title}
              onChange={(e) => {
                setTitle(e.target.value);
                recheck({ title: e.target.value });
              }}
            />
          )}
        </FormField>
        <CharacterCounter length={titleLength(title.trim())} max={GOAL_TITLE_MAX} />
        <SelectField
          label={t('goals.fields.level')}
          name="level"
          value={level}
          options={levels.map((l) => ({ value: l, label: levelLabel(t, l) }))}
          onChange={setLevel}
        />
        <SelectField
          label={t('goals.fields.area')}
          name="area"
          value={area}
          options={areas.map((a) => ({ value: a, label: areaLabel(t, a) }))}
          onChange={setArea}
        />
        <DateField
          label={t('goals.fields.dueDate')}
          name="due_date"
          value={due}
          onChange={(value) => {
            setDue(value);
            recheck({ due_date: value });
          }}
          error={message('due_date')}
        />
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
