// The calendars beside the views: show or hide each, and create, rename or recolour the local
// ones. The Google Calendar link adds its own card under this one.

import { useState } from 'react';
import type { Calendar } from '@core/calendar';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { calendarRepository } from '../../instances';
import { showError, showToast } from '../../components/toasts';
import { CalendarDialog } from './CalendarDialog';
import { useCalendarMutation } from './calendar-hooks';

export function CalendarsPanel({ calendars }: { calendars: readonly Calendar[] }) {
  const { t, builtinName } = useI18n();
  const [editing, setEditing] = useState<Calendar | 'new' | null>(null);
  const toggle = useCalendarMutation((c: { id: string; visible: boolean }) =>
    calendarRepository.updateCalendar(c.id, { visible: c.visible }),
  );

  return (
    <section className="cal-calendars" aria-labelledby="cal-calendars-title">
      <h2 id="cal-calendars-title">{t('calendar.calendars.title')}</h2>
      <ul>
        {calendars.map((c) => {
          const name = builtinName(c.name);
          return (
            <li key={c.id}>
              <label className="cal-check">
                <input
                  type="checkbox"
                  checked={c.visible}
                  onChange={(e) =>
                    toggle.mutate(
                      { id: c.id, visible: e.target.checked },
                      { onError: (error) => showError(errorText(error)) },
                    )
                  }
                />
                <span className="cal-swatch" style={{ background: c.color ?? undefined }} />
                {c.source === 'google' ? `${name} ${t('calendar.calendars.google')}` : name}
              </label>
              {c.source === 'local' ? (
                <button
                  type="button"
                  className="link"
                  aria-label={`${t('calendar.calendars.rename')}: ${name}`}
                  onClick={() => setEditing(c)}
                >
                  {t('calendar.calendars.rename')}
                </button>
              ) : null}
            </li>
          );
        })}
      </ul>
      <button type="button" onClick={() => setEditing('new')}>
        {t('calendar.calendars.add')}
      </button>
      {editing ? (
        <CalendarDialog
          calendar={editing === 'new' ? null : editing}
          onClose={() => setEditing(null)}
          onSaved={(created) => {
            showToast(created ? t('calendar.calendars.created') : t('calendar.calendars.saved'));
            setEditing(null);
          }}
        />
      ) : null}
    </section>
  );
}
