// Mounted once beside every page: runs the desktop reminders while the vault is open.

import { useEffect } from 'react';
import { reminderTextKind } from '@core/calendar';
import { hostServices } from '../../data/host-services';
import { useI18n } from '../../i18n';
import { calendarRepository } from '../../instances';
import { startReminderLoop } from './reminder-loop';

export function ReminderLoop() {
  const { t } = useI18n();
  useEffect(
    () =>
      startReminderLoop({
        now: () => Date.now(),
        occurrences: (from, to) => calendarRepository.occurrences(from, to),
        permitted: () => hostServices.notificationPermitted(),
        show: (title, body) => hostServices.notificationShow(title, body),
        text: (due) =>
          reminderTextKind(due.minutes) === 'now'
            ? t('calendar.notificationNow', { title: due.title })
            : t('calendar.notification', { min: due.minutes, title: due.title }),
      }),
    [t],
  );
  return null;
}
