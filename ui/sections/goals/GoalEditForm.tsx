// The goal's edit form, shown in place inside the panel.

import { useId, useState } from 'react';
import { CharacterCounter } from '../../components/CharacterCounter';
import { useUnsavedChanges } from '../../components/unsaved';
import {
  areaChoices,
  GOAL_TYPES,
  goalInputMessageKey,
  GOAL_TITLE_MAX,
  levelsBelow,
  remainingGoalErrors,
  titleLength,
  PROGRESS_MODES,
  validateGoalInput,
  type Goal,
  type GoalFormErrors,
  type GoalFormValues,
} from '@core/goals';
import { DateField } from '../../components/DateField';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { useBusinessMetricChoices, useGoalMutation } from './goals-hooks';
import {
  areaLabel,
  levelLabel,
  modeLabel,
  SIMPLE_LINKED_METRICS,
  typeHint,
  typeLabel,
} from './labels';
import { showError, showToast } from './notify';
import { goalRepository } from '../../instances';

const text = (v: string | number | null) => (v === null ? '' : String(v));

export function GoalEditForm({
  goal,
  parent,
  hasChildren,
  onDone,
}: {
  goal: Goal;
  parent: Goal | null;
  hasChildren: boolean;
  onDone: () => void;
}) {
  const t = useT();
  const base = useId();
  const id = (name: string) => `${base}-${name}`;
  const [initial] = useState(() => ({
    title: goal.title,
    description: text(goal.description),
    level: goal.level as string,
    area: goal.area as string,
    metric_unit: text(goal.metric_unit),
    due_date: text(goal.due_date),
    start_value: text(goal.start_value),
    target_value: text(goal.target_value),
    goal_type: goal.goal_type as string,
    progress_mode: goal.progress_mode as string,
    linked_metric: text(goal.linked_metric),
    progress_manual: text(goal.progress_manual),
    achievable_confirmed: goal.achievable_confirmed,
  }));
  const [form, setForm] = useState(initial);
  useUnsavedChanges(JSON.stringify(form) !== JSON.stringify(initial));
  const [errors, setErrors] = useState<GoalFormErrors>({});
  const save = useGoalMutation((patch: Partial<GoalFormValues>) =>
    goalRepository.update(goal.id, patch),
  );
  const set =
    (name: keyof typeof form) =>
    (e: React.ChangeEvent<HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement>) => {
      const next = { ...form, [name]: e.target.value };
      setForm(next);
      // A message goes as soon as its field is fixed, not at the next save.
      setErrors((shown) =>
        remainingGoalErrors(shown, {
          ...next,
          parent_id: goal.parent_id,
          current_value: goal.current_value,
        }),
      );
    };

  const levels = levelsBelow(parent?.level);
  if (!levels.includes(goal.level)) levels.unshift(goal.level);
  const businessSources = useBusinessMetricChoices().data ?? [];
  const linkedChoices: { value: string; label: string }[] = [
    ...SIMPLE_LINKED_METRICS.map((m) => ({ value: m, label: t(`goals.linked.${m}`) })),
    ...businessSources.map((c) => ({
      value: c.metric,
      label: t(`goals.linked.${c.kind}`, { name: c.title }),
    })),
  ];
  // A stored source not offered (a finance category, a business gone) stays selectable.
  if (form.linked_metric && !linkedChoices.some((c) => c.value === form.linked_metric)) {
    const kind = form.linked_metric.split(':')[0] ?? '';
    linkedChoices.push({
      value: form.linked_metric,
      label: t(`goals.linked.${kind}`, { name: '—' }),
    });
  }

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    const checked = validateGoalInput({
      ...form,
      parent_id: goal.parent_id,
      current_value: goal.current_value,
    });
    if (!checked.ok) {
      setErrors(checked.errors);
      return;
    }
    setErrors({});
    // The parent moves only through the link dialog and current_value only through the linked
    // refresh, so neither is written here.
    const v = checked.values;
    const patch: Partial<GoalFormValues> = {
      title: v.title,
      description: v.description,
      level: v.level,
      area: v.area,
      metric_unit: v.metric_unit,
      start_value: v.start_value,
      target_value: v.target_value,
      due_date: v.due_date,
      progress_mode: v.progress_mode,
      progress_manual: v.progress_manual,
      linked_metric: v.linked_metric,
      goal_type: v.goal_type,
      achievable_confirmed: v.achievable_confirmed,
    };
    save.mutate(patch, {
      onSuccess: () => {
        showToast(t('goals.saved'));
        onDone();
      },
      onError: (error) => showError(errorText(error)),
    });
  };

  const describedBy = (field: keyof GoalFormErrors) =>
    errors[field] ? `${id(field)}-error` : undefined;
  const fieldError = (field: keyof GoalFormErrors) => {
    const code = errors[field];
    return code ? (
      <p className="field-error" id={`${id(field)}-error`} role="alert">
        {t(goalInputMessageKey(code))}
      </p>
    ) : null;
  };
  const invalid = (field: keyof GoalFormErrors) => (errors[field] ? true : undefined);

  return (
    <form className="goal-form goal-edit" onSubmit={submit} noValidate>
      <label htmlFor={id('title')}>{t('goals.fields.title')}</label>
      <input
        id={id('title')}
        value={form.title}
        onChange={set('title')}
        aria-invalid={invalid('title')}
        aria-describedby={describedBy('title')}
      />
      <CharacterCounter length={titleLength(form.title.trim())} max={GOAL_TITLE_MAX} />
      {fieldError('title')}

      <label htmlFor={id('description')}>{t('goals.fields.description')}</label>
      <textarea id={id('description')} value={form.description} onChange={set('description')} />

      <label htmlFor={id('level')}>{t('goals.fields.level')}</label>
      <select id={id('level')} value={form.level} onChange={set('level')} disabled={hasChildren}>
        {levels.map((l) => (
          <option key={l} value={l}>
            {levelLabel(t, l)}
          </option>
        ))}
      </select>

      <label htmlFor={id('area')}>{t('goals.fields.area')}</label>
      <select id={id('area')} value={form.area} onChange={set('area')}>
        {areaChoices(goal.area).map((a) => (
          <option key={a} value={a}>
            {areaLabel(t, a)}
          </option>
        ))}
      </select>

      <label htmlFor={id('metric_unit')}>{t('goals.fields.metricUnit')}</label>
      <input
        id={id('metric_unit')}
        value={form.metric_unit}
        placeholder={t('goals.fields.metricUnitHint')}
        onChange={set('metric_unit')}
      />

      <DateField
        label={t('goals.fields.dueDate')}
        name="due_date"
        value={form.due_date}
        onChange={(due_date) => {
          setForm((f) => ({ ...f, due_date }));
          setErrors((shown) =>
            remainingGoalErrors(shown, {
              ...form,
              due_date,
              parent_id: goal.parent_id,
              current_value: goal.current_value,
            }),
          );
        }}
        error={errors.due_date ? t(goalInputMessageKey(errors.due_date)) : null}
      />

      <label htmlFor={id('start_value')}>{t('goals.fields.startValue')}</label>
      <input
        id={id('start_value')}
        inputMode="decimal"
        value={form.start_value}
        onChange={set('start_value')}
      />

      <label htmlFor={id('target_value')}>{t('goals.fields.targetValue')}</label>
      <input
        id={id('target_value')}
        inputMode="decimal"
        value={form.target_value}
        onChange={set('target_value')}
      />

      <label htmlFor={id('goal_type')}>{t('goals.fields.goalType')}</label>
      <select
        id={id('goal_type')}
        value={form.goal_type}
        onChange={set('goal_type')}
        aria-describedby={`${id('goal_type')}-hint`}
      >
        {GOAL_TYPES.map((type) => (
          <option key={type} value={type}>
            {typeLabel(t, type)}
          </option>
        ))}
      </select>
      <p className="hint" id={`${id('goal_type')}-hint`}>
        {typeHint(t, form.goal_type as Goal['goal_type'])}
      </p>

      {form.goal_type === 'classic' ? (
        <>
          <label htmlFor={id('progress_mode')}>{t('goals.fields.progressMode')}</label>
          <select
            id={id('progress_mode')}
            value={form.progress_mode}
            onChange={set('progress_mode')}
          >
            {PROGRESS_MODES.map((m) => (
              <option key={m} value={m}>
                {modeLabel(t, m)}
              </option>
            ))}
          </select>
          {form.progress_mode === 'linked' ? (
            <>
              <label htmlFor={id('linked_metric')}>{t('goals.fields.linkedMetric')}</label>
              <select
                id={id('linked_metric')}
                value={form.linked_metric}
                onChange={set('linked_metric')}
                aria-invalid={invalid('linked_metric')}
                aria-describedby={describedBy('linked_metric') ?? `${id('linked_metric')}-hint`}
              >
                <option value="">—</option>
                {linkedChoices.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>
              <p className="hint" id={`${id('linked_metric')}-hint`}>
                {t('goals.fields.linkedHint')}
              </p>
              {fieldError('linked_metric')}
            </>
          ) : null}
          {form.progress_mode === 'manual' ? (
            <>
              <label htmlFor={id('progress_manual')}>{t('goals.fields.progressManual')}</label>
              <input
                id={id('progress_manual')}
                inputMode="decimal"
                value={form.progress_manual}
                onChange={set('progress_manual')}
                aria-invalid={invalid('progress_manual')}
                aria-describedby={describedBy('progress_manual')}
              />
              {fieldError('progress_manual')}
            </>
          ) : null}
        </>
      ) : null}

      <label className="checkbox">
        <input
          type="checkbox"
          checked={form.achievable_confirmed}
          onChange={(e) => setForm((f) => ({ ...f, achievable_confirmed: e.target.checked }))}
        />
        {t('goals.fields.achievable')}
      </label>

      <div className="form-actions">
        <button type="button" onClick={onDone}>
          {t('common.cancel')}
        </button>
        <button type="submit" className="primary" disabled={save.isPending}>
          {t('common.save')}
        </button>
      </div>
    </form>
  );
}
