// "Новое событие" / "Событие": every field of an event. Saving hands the draft to the page,
// which asks the series question when needed; the draft survives a cancelled question or a
// failed save.

import { useState } from 'react';
import {
  chooseGoal,
  defaultRepeatEnd,
  draftErrors,
  isDate,
  repeatLabelData,
  REPEAT_CHOICES,
  toggleReminder,
  WEEKDAY_CODES,
  type Calendar,
  type DraftError,
  type EventDraft,
  type GoalWeight,
  type RepeatChoice,
  type RepeatEnd,
  type WeekdayCode,
} from '@core/calendar';
import { defaults } from '@core/defaults';
import type { Goal } from '@core/goals';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { monthlyNthIn, useI18n, type NthCode } from '../../i18n';
import { TimeField } from './TimeField';

export interface EditorRequest {
  /** An existing occurrence's key fields, or null for a new event. */
  existing: {
    done: boolean;
    onDone: (done: boolean) => void;
    /** Why the last send of this event to Google failed; it is sent again on the next run. */
    syncError?: string | null;
  } | null;
  draft: EventDraft;
}

const REMINDER_OPTIONS = defaults['calendar.reminder_options'];

export function EventEditor({
  request,
  calendars,
  goals,
  zone,
  busy,
  onSave,
  onDelete,
  onClose,
}: {
  request: EditorRequest;
  /** Calendars that may receive events. */
  calendars: readonly Calendar[];
  goals: readonly Goal[];
  zone: string;
  busy: boolean;
  onSave: (draft: EventDraft) => void;
  onDelete?: () => void;
  onClose: () => void;
}) {
  const { t, language, builtinName } = useI18n();
  const [draft, setDraft] = useState<EventDraft>(request.draft);
  const [errors, setErrors] = useState<DraftError[]>([]);
  const [untilMissing, setUntilMissing] = useState(false);
  const [done, setDone] = useState(request.existing?.done ?? false);
  const dirty = useChangedFromStart([draft, done]);
  const set = (patch: Partial<EventDraft>) => {
    setDraft((d) => ({ ...d, ...patch }));
    setErrors([]);
    setUntilMissing(false);
  };
  const repeat = draft.repeat;
  const setRepeat = (patch: Partial<EventDraft['repeat']>) =>
    set({ repeat: { ...repeat, ...patch } });

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    const found = draftErrors(draft, zone);
    const noUntil =
      draft.repeat.choice !== 'none' &&
      draft.repeat.end.kind === 'until' &&
      !isDate(draft.repeat.end.date);
    if (found.length > 0 || noUntil) {
      setErrors(found);
      setUntilMissing(noUntil);
      return;
    }
    onSave(draft);
  };

  const error = (code: DraftError) => (errors.includes(code) ? t('calendar.required') : null);
  const label = isDate(draft.date) ? repeatLabelData(draft.date) : null;
  const repeatLabel = (choice: RepeatChoice) => {
    if (choice === 'monthly_day')
      return t('calendar.repeat.monthly_day', { day: label?.day ?? '' });
    if (choice === 'monthly_nth') {
      if (!label) return t('calendar.repeat.monthly_nth', { nth: '', weekday: '' });
      const nth = (label.nth === 5 ? '-1' : String(label.nth)) as NthCode;
      return monthlyNthIn(language, nth, label.weekday);
    }
    return t(`calendar.repeat.${choice}`);
  };
  const toggleWeekday = (code: WeekdayCode) =>
    setRepeat({
      weekdays: repeat.weekdays.includes(code)
        ? repeat.weekdays.filter((d) => d !== code)
        : [...repeat.weekdays, code],
    });
  const activeGoals = goals.filter((g) => g.status === 'active' || g.id === draft.goalId);

  return (
    <Modal
      dirty={dirty}
      closeButton
      title={request.existing ? t('calendar.editEvent') : t('calendar.newEvent')}
      onClose={busy ? undefined : onClose}
      className="cal-editor"
      testId="cal-editor"
    >
      <form className="cal-form" onSubmit={submit} noValidate>
        {request.existing?.syncError ? (
          <div className="cal-gsync-error" data-testid="cal-gsync-error">
            <p className="error-text">
              {t('calendar.gsyncError', { error: request.existing.syncError })}
            </p>
            <p className="muted">{t('calendar.gsyncRetry')}</p>
          </div>
        ) : null}
        <FormField label={t('calendar.fields.title')} error={error('title')}>
          {(control) => (
            <input
              {...control}
              name="title"
              value={draft.title}
              onChange={(e) => set({ title: e.target.value })}
            />
          )}
        </FormField>
        <label className="cal-check">
          <input
            type="checkbox"
            name="allDay"
            checked={draft.allDay}
            onChange={(e) => set({ allDay: e.target.checked })}
          />
          {t('calendar.allDay')}
        </label>
        <div className="cal-form-row">
          <DateField
            label={t('calendar.fields.date')}
            name="date"
            value={draft.date}
            onChange={(date) => set({ date })}
            error={error('date')}
          />
          {draft.allDay ? (
            <DateField
              label={t('calendar.fields.endDate')}
              name="lastDate"
              value={draft.lastDate}
              onChange={(lastDate) => set({ lastDate })}
            />
          ) : (
            <>
              <TimeField
                label={t('calendar.fields.start')}
                name="startTime"
                value={draft.startTime}
                onChange={(startTime) => set({ startTime })}
              />
              <TimeField
                label={t('calendar.fields.end')}
                name="endTime"
                value={draft.endTime}
                onChange={(endTime) => set({ endTime })}
              />
            </>
          )}
        </div>
        {errors.includes('too_long') ? (
          <p className="field-error" role="alert">
            {t('calendar.badTime')}
          </p>
        ) : null}
        <SelectField
          label={t('calendar.fields.repeat')}
          name="repeat"
          value={repeat.choice}
          options={REPEAT_CHOICES.map((c) => ({ value: c, label: repeatLabel(c) }))}
          onChange={(choice) => setRepeat({ choice })}
        />
        {repeat.choice === 'weekly' ? (
          <div className="cal-weekdays" role="group" aria-label={t('calendar.fields.repeat')}>
            {WEEKDAY_CODES.map((code) => (
              <button
                key={code}
                type="button"
                aria-pressed={repeat.weekdays.includes(code)}
                onClick={() => toggleWeekday(code)}
              >
                {t(`calendar.weekdaysShort.${code}`)}
              </button>
            ))}
          </div>
        ) : null}
        {repeat.choice !== 'none' ? (
          <div className="cal-form-row">
            <SelectField
              label={t('calendar.fields.repeatEnd')}
              name="repeatEnd"
              value={repeat.end.kind}
              options={(['never', 'until', 'count'] as const).map((k) => ({
                value: k,
                label: t(`calendar.repeatEndKind.${k}`),
              }))}
              onChange={(kind) =>
                setRepeat({ end: defaultRepeatEnd(kind, isDate(draft.date) ? draft.date : '') })
              }
            />
            <RepeatEndField
              end={repeat.end}
              error={untilMissing ? t('calendar.required') : null}
              onChange={(end) => setRepeat({ end })}
            />
          </div>
        ) : null}
        <fieldset className="cal-reminders">
          <legend>{t('calendar.fields.reminders')}</legend>
          {REMINDER_OPTIONS.map((m) => (
            <label key={m} className="cal-check">
              <input
                type="checkbox"
                checked={draft.reminders.includes(m)}
                onChange={() => set({ reminders: toggleReminder(draft.reminders, m) })}
              />
              {t(`calendar.reminder.${m}`)}
            </label>
          ))}
        </fieldset>
        <div className="cal-form-row">
          <SelectField
            label={t('calendar.fields.goal')}
            name="goal"
            value={draft.goalId ?? ''}
            options={[
              { value: '', label: t('calendar.fields.noGoal') },
              ...activeGoals.map((g) => ({
                value: g.id,
                label: `${t(`goals.level.${g.level}`)} · ${g.title}`,
              })),
            ]}
            onChange={(id) => set(chooseGoal(id || null))}
          />
          <SelectField
            label={t('calendar.fields.weight')}
            name="weight"
            value={String(draft.goalId ? draft.goalWeight : 0) as '0' | '1' | '2'}
            disabled={!draft.goalId}
            options={(['0', '1', '2'] as const).map((w) => ({
              value: w,
              label: t(`calendar.weight.${w}`),
            }))}
            onChange={(w) => set({ goalWeight: Number(w) as GoalWeight })}
          />
        </div>
        {calendars.length > 1 ? (
          <SelectField
            label={t('calendar.fields.calendar')}
            name="calendar"
            value={draft.calendarId ?? ''}
            error={error('calendar')}
            options={calendars.map((c) => ({
              value: c.id,
              label:
                c.source === 'google'
                  ? `${builtinName(c.name)} ${t('calendar.calendars.google')}`
                  : builtinName(c.name),
            }))}
            onChange={(calendarId) => set({ calendarId })}
          />
        ) : error('calendar') ? (
          <p className="field-error" role="alert">
            {t('calendar.required')}
          </p>
        ) : null}
        <FormField label={t('calendar.fields.note')}>
          {(control) => (
            <textarea
              {...control}
              name="note"
              rows={3}
              value={draft.note}
              onChange={(e) => set({ note: e.target.value })}
            />
          )}
        </FormField>
        {request.existing ? (
          <label className="cal-check">
            <input
              type="checkbox"
              name="done"
              checked={done}
              onChange={(e) => {
                setDone(e.target.checked);
                request.existing?.onDone(e.target.checked);
              }}
            />
            {t('calendar.fields.done')}
          </label>
        ) : null}
        <div className="form-actions">
          {onDelete ? (
            <button type="button" className="danger" disabled={busy} onClick={onDelete}>
              {t('common.delete')}
            </button>
          ) : null}
          <button type="button" onClick={onClose} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={busy}>
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}

function RepeatEndField({
  end,
  error,
  onChange,
}: {
  end: RepeatEnd;
  error: string | null;
  onChange: (end: RepeatEnd) => void;
}) {
  const { t } = useI18n();
  if (end.kind === 'until') {
    return (
      <DateField
        label={t('calendar.fields.until')}
        name="until"
        value={end.date}
        error={error}
        onChange={(date) => onChange({ kind: 'until', date })}
      />
    );
  }
  if (end.kind === 'count') {
    return (
      <FormField label={t('calendar.fields.count')}>
        {(control) => (
          <input
            {...control}
            name="count"
            type="number"
            min={1}
            value={end.count}
            onChange={(e) =>
              onChange({ kind: 'count', count: Math.max(1, Number(e.target.value) || 1) })
            }
          />
        )}
      </FormField>
    );
  }
  return null;
}
