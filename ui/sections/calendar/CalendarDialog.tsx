// A local calendar's name and colour, new or existing.

import { useState } from 'react';
import { DEFAULT_CALENDAR, type Calendar } from '@core/calendar';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { calendarRepository } from '../../instances';
import { useCalendarMutation } from './calendar-hooks';

export function CalendarDialog({
  calendar,
  onClose,
  onSaved,
}: {
  calendar: Calendar | null;
  onClose: () => void;
  onSaved: (created: boolean) => void;
}) {
  const { t, builtinName } = useI18n();
  const [name, setName] = useState(calendar ? builtinName(calendar.name) : '');
  const [color, setColor] = useState(calendar?.color ?? DEFAULT_CALENDAR.color);
  const [missing, setMissing] = useState(false);
  const dirty = useChangedFromStart([name, color]);
  const save = useCalendarMutation(async () => {
    // A translated built-in name left as shown keeps the stored Russian one.
    const stored =
      calendar && name.trim() === builtinName(calendar.name) ? calendar.name : name.trim();
    if (calendar) await calendarRepository.updateCalendar(calendar.id, { name: stored, color });
    else await calendarRepository.createCalendar({ name: stored, color });
  });

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    if (!name.trim()) {
      setMissing(true);
      return;
    }
    save.mutate(undefined, {
      onSuccess: () => onSaved(calendar === null),
      onError: (error) => showError(errorText(error)),
    });
  };

  return (
    <Modal
      dirty={dirty}
      closeButton
      title={calendar ? t('calendar.calendars.rename') : t('calendar.calendars.add')}
      onClose={save.isPending ? undefined : onClose}
      testId="cal-calendar-dialog"
    >
      <form className="cal-form" onSubmit={submit} noValidate>
        <FormField
          label={t('calendar.calendars.name')}
          error={missing ? t('calendar.required') : null}
        >
          {(control) => (
            <input
              {...control}
              name="name"
              value={name}
              onChange={(e) => {
                setName(e.target.value);
                setMissing(false);
              }}
            />
          )}
        </FormField>
        <FormField label={t('calendar.calendars.color')}>
          {(control) => (
            <input
              {...control}
              name="color"
              type="color"
              value={color}
              onChange={(e) => setColor(e.target.value)}
            />
          )}
        </FormField>
        <div className="form-actions">
          <button type="button" onClick={onClose} disabled={save.isPending}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={save.isPending}>
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
