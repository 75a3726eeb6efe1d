// The habit editor ("Новая привычка" or the habit's name): title, minimum, schedule, goal,
// bot reminder and the streak switch; an existing habit also shows its start and can be
// deleted in two steps.

import { useState } from 'react';
import {
  clampTimes,
  habitForm,
  habitFromForm,
  habitStart,
  HABIT_SCHEDULE_TYPES,
  type Habit,
  type HabitForm,
  type HabitScheduleType,
} from '@core/habits';
import { formatDueDate } from '@core/format/date';
import { isTimeOfDay } from '@core/tasks';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { habitRepository } from '../../instances';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { useGoals } from '../goals/goals-hooks';
import { useHabitMutation } from './habits-hooks';
import { ISO_WEEKDAYS, weekdayLabel } from './labels';

type Reason = 'title' | 'weekdays' | 'remind';
type Fields = Extract<ReturnType<typeof habitFromForm>, { ok: true }>['fields'];

/** The reminder as "HH:MM", "" for none, or null when the text is no time of day. */
function reminderTime(text: string): string | null {
  const trimmed = text.trim();
  if (!trimmed) return '';
  const padded = /^\d:\d\d$/.test(trimmed) ? `0${trimmed}` : trimmed;
  return isTimeOfDay(padded) ? padded : null;
}

export function HabitDialog({ habit, onClose }: { habit: Habit | null; onClose: () => void }) {
  const { t, language } = useI18n();
  const [form, setForm] = useState<HabitForm>(() => habitForm(habit));
  const [error, setError] = useState<Reason | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const dirty = useChangedFromStart(form);
  const goals = useGoals();
  const save = useHabitMutation((fields: Fields) =>
    habit ? habitRepository.update(habit.id, fields) : habitRepository.create(fields),
  );
  const remove = useHabitMutation((id: string) => habitRepository.remove(id));
  const busy = save.isPending || remove.isPending;

  const set = <K extends keyof HabitForm>(key: K, value: HabitForm[K]) => {
    setForm((f) => ({ ...f, [key]: value }));
    if (error === 'title' && key === 'title') setError(null);
    if (error === 'weekdays' && (key === 'weekdays' || key === 'schedule_type')) setError(null);
    if (error === 'remind' && key === 'remind_at') setError(null);
  };

  const toggleDay = (day: number) =>
    set(
      'weekdays',
      form.weekdays.includes(day)
        ? form.weekdays.filter((d) => d !== day)
        : [...form.weekdays, day].sort((a, b) => a - b),
    );

  // Active goals, and the habit's own goal even when it is no longer active, so saving never
  // drops a link the user did not touch.
  const goalOptions = [
    { value: '', label: t('habits.fields.noGoal') },
    ...(goals.data?.goals ?? [])
      .filter((g) => g.status === 'active' || g.id === habit?.goal_id)
      .map((g) => ({ value: g.id, label: g.title })),
  ];

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    // A typed time that is not one is named, not silently dropped; "7:30" means 07:30.
    const remind = reminderTime(form.remind_at);
    if (remind === null) {
      setError('remind');
      return;
    }
    const checked = habitFromForm({ ...form, remind_at: remind });
    if (!checked.ok) {
      setError(checked.reason);
      return;
    }
    save.mutate(checked.fields, {
      onSuccess: () => {
        showToast(t('habits.saved'));
        onClose();
      },
      onError: (err) => showError(errorText(err)),
    });
  };

  const onDelete = () => {
    if (!habit) return;
    if (!confirmDelete) {
      setConfirmDelete(true);
      return;
    }
    remove.mutate(habit.id, {
      onSuccess: () => {
        showToast(t('habits.deleted'));
        onClose();
      },
      onError: (err) => showError(errorText(err)),
    });
  };

  return (
    <Modal
      dirty={dirty}
      closeButton
      title={habit ? habit.title : t('habits.add')}
      onClose={busy ? undefined : onClose}
      className="habit-dialog"
    >
      <form className="habit-form" onSubmit={submit} noValidate>
        <FormField
          label={t('habits.fields.title')}
          error={error === 'title' ? t('habits.errors.title') : null}
        >
          {(control) => (
            <input
              {...control}
              name="title"
              value={form.title}
              onChange={(e) => set('title', e.target.value)}
            />
          )}
        </FormField>
        <FormField label={t('habits.fields.min')} hint={t('habits.fields.minHint')}>
          {(control) => (
            <input
              {...control}
              name="min_version"
              value={form.min_version}
              onChange={(e) => set('min_version', e.target.value)}
            />
          )}
        </FormField>
        <SelectField<HabitScheduleType>
          label={t('habits.fields.schedule')}
          name="schedule_type"
          value={form.schedule_type}
          options={HABIT_SCHEDULE_TYPES.map((type) => ({
            value: type,
            label: t(`habits.schedule.${type}`),
          }))}
          onChange={(type) => set('schedule_type', type)}
        />
        {form.schedule_type === 'weekdays' ? (
          <fieldset
            className="habit-days"
            aria-invalid={error === 'weekdays' || undefined}
            aria-describedby={error === 'weekdays' ? 'habit-days-error' : undefined}
          >
            <legend>{t('habits.fields.days')}</legend>
            <div className="habit-days-row">
              {ISO_WEEKDAYS.map((day) => (
                <button
                  key={day}
                  type="button"
                  className="habit-day"
                  aria-pressed={form.weekdays.includes(day)}
                  onClick={() => toggleDay(day)}
                >
                  {weekdayLabel(t, day)}
                </button>
              ))}
            </div>
            {error === 'weekdays' ? (
              <p className="field-error" id="habit-days-error" role="alert">
                {t('habits.errors.weekdays')}
              </p>
            ) : null}
          </fieldset>
        ) : null}
        {form.schedule_type === 'times_per_week' ? (
          <FormField label={t('habits.fields.times')}>
            {(control) => (
              <input
                {...control}
                name="times"
                type="number"
                min={1}
                max={7}
                step={1}
                value={form.times}
                onChange={(e) => set('times', clampTimes(e.target.valueAsNumber))}
              />
            )}
          </FormField>
        ) : null}
        <SelectField
          label={t('habits.fields.goal')}
          name="goal_id"
          value={form.goal_id ?? ''}
          options={goalOptions}
          onChange={(id) => set('goal_id', id || null)}
        />
        <FormField
          label={t('habits.fields.remind')}
          hint={t('habits.fields.remindHint')}
          error={error === 'remind' ? t('habits.errors.remind') : null}
          className="habit-remind-field"
        >
          {(control) => (
            <input
              {...control}
              name="remind_at"
              inputMode="numeric"
              autoComplete="off"
              maxLength={5}
              value={form.remind_at}
              onChange={(e) => set('remind_at', e.target.value)}
            />
          )}
        </FormField>
        <div className="form-field habit-switch">
          <label>
            <input
              type="checkbox"
              name="streaks_enabled"
              checked={form.streaks_enabled}
              aria-describedby="habit-streaks-hint"
              onChange={(e) => set('streaks_enabled', e.target.checked)}
            />{' '}
            {t('habits.fields.streaks')}
          </label>
          <p className="hint" id="habit-streaks-hint">
            {t('habits.fields.streaksHint')}
          </p>
        </div>
        {habit ? (
          <p className="hint habit-started">
            {t('habits.fields.started', {
              date: formatDueDate(habitStart(habit.created_at), language),
            })}{' '}
            {t('habits.fields.startedHint')}
          </p>
        ) : null}
        <div className="form-actions">
          {habit ? (
            <button
              type="button"
              className={confirmDelete ? 'danger habit-delete' : 'habit-delete'}
              disabled={busy}
              onClick={onDelete}
            >
              {confirmDelete ? t('habits.deleteConfirm') : t('common.delete')}
            </button>
          ) : null}
          <button type="button" onClick={onClose} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={busy}>
            {habit ? t('common.save') : t('common.create')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
