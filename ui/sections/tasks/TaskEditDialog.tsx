// The edit dialog "Задача": every field of the task; "Удалить" removes it at once.

import { useState } from 'react';
import type { Goal, GoalArea } from '@core/goals';
import {
  areaAfterGoalChoice,
  isTaskPriority,
  taskForm,
  taskFromForm,
  type Task,
  type TaskForm,
} from '@core/tasks';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { taskRepository } from '../../instances';
import { areaOptions, goalOptions, priorityOptions } from './options';
import { useTaskMutation } from './tasks-hooks';
import { TimeField } from './TimeField';

export function TaskEditDialog({
  task,
  goals,
  onClose,
}: {
  task: Task;
  goals: readonly Goal[];
  onClose: () => void;
}) {
  const t = useT();
  const [form, setForm] = useState<TaskForm>(() => taskForm(task));
  const dirty = useChangedFromStart(form);
  const save = useTaskMutation((fields: NonNullable<ReturnType<typeof taskFromForm>>) =>
    taskRepository.update(task.id, fields),
  );
  const remove = useTaskMutation(() => taskRepository.remove(task.id));
  const busy = save.isPending || remove.isPending;
  const fields = taskFromForm(form);
  const set = (patch: Partial<TaskForm>) => setForm((f) => ({ ...f, ...patch }));

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    if (!fields || busy) return;
    // A failed save keeps the dialog and what was typed.
    save.mutate(fields, { onSuccess: onClose, onError: (error) => showError(errorText(error)) });
  };

  const chooseGoal = (id: string) => {
    const goal = goals.find((g) => g.id === id);
    set({
      goal_id: id || null,
      area: areaAfterGoalChoice(goal?.area ?? null, form.area, { form: 'edit' }),
    });
  };

  return (
    <Modal dirty={dirty} closeButton title={t('tasks.edit')} onClose={busy ? undefined : onClose}>
      <form className="task-form" onSubmit={submit} noValidate>
        <FormField label={t('tasks.fields.title')}>
          {(control) => (
            <input
              {...control}
              name="title"
              value={form.title}
              onChange={(e) => set({ title: e.target.value })}
            />
          )}
        </FormField>
        <div className="task-form-row">
          <DateField
            label={t('tasks.fields.date')}
            name="due_date"
            value={form.due_date}
            onChange={(due_date) => set({ due_date })}
          />
          <TimeField
            label={t('tasks.fields.time')}
            value={form.due_time}
            disabled={!form.due_date}
            onChange={(due_time) => set({ due_time })}
          />
          <SelectField
            label={t('tasks.fields.priority')}
            name="priority"
            value={String(form.priority)}
            options={priorityOptions(t, false)}
            onChange={(value) => {
              const p = Number(value);
              if (isTaskPriority(p)) set({ priority: p });
            }}
          />
        </div>
        <div className="task-form-row">
          {/* The task's own goal stays on offer even when it is no longer active. */}
          <SelectField
            label={t('tasks.fields.goal')}
            name="goal"
            value={form.goal_id ?? ''}
            options={goalOptions(t, goals, task.goal_id)}
            onChange={chooseGoal}
          />
          <SelectField
            label={t('tasks.fields.area')}
            name="area"
            value={form.area ?? ''}
            options={areaOptions(t, form.area)}
            onChange={(value) => set({ area: (value || null) as GoalArea | null })}
          />
        </div>
        <FormField label={t('tasks.fields.note')}>
          {(control) => (
            <textarea
              {...control}
              name="note"
              rows={3}
              value={form.note}
              onChange={(e) => set({ note: e.target.value })}
            />
          )}
        </FormField>
        <div className="task-form-actions">
          <button
            type="button"
            className="danger"
            disabled={busy}
            onClick={() =>
              remove.mutate(undefined, {
                onSuccess: () => {
                  showToast(t('tasks.deleted'));
                  onClose();
                },
                onError: (error) => showError(errorText(error)),
              })
            }
          >
            {t('common.delete')}
          </button>
          <button type="submit" className="primary" disabled={!fields || busy}>
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
