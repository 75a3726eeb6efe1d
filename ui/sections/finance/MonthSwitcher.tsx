// "Предыдущий месяц" / "Следующий месяц" around the month and year.

import { addMonths } from '@core/finance';
import { capitalizeFirst, formatMonthTitle } from '@core/format';
import { useI18n } from '../../i18n';

export function MonthSwitcher({
  month,
  onChange,
}: {
  month: string;
  onChange: (month: string) => void;
}) {
  const { t, language } = useI18n();
  return (
    <div
      className="fin-month"
      role="group"
      aria-label={capitalizeFirst(formatMonthTitle(month, language))}
    >
      <button
        type="button"
        className="icon"
        aria-label={t('finance.prevMonth')}
        title={t('finance.prevMonth')}
        onClick={() => onChange(addMonths(month, -1))}
      >
        ‹
      </button>
      <span className="fin-month-title" aria-live="polite">
        {capitalizeFirst(formatMonthTitle(month, language))}
      </span>
      <button
        type="button"
        className="icon"
        aria-label={t('finance.nextMonth')}
        title={t('finance.nextMonth')}
        onClick={() => onChange(addMonths(month, 1))}
      >
        ›
      </button>
    </div>
  );
}
