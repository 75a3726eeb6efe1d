// The month shown: arrows around the month name and year, with a capital letter.

import { addMonths } from '@core/business';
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
  const title = capitalizeFirst(formatMonthTitle(month, language));
  return (
    <div className="biz-month" role="group" aria-label={title}>
      <button
        type="button"
        className="icon"
        aria-label={t('business.prevMonth')}
        title={t('business.prevMonth')}
        onClick={() => onChange(addMonths(month, -1))}
      >
        ‹
      </button>
      <span className="biz-month-title" aria-live="polite" data-testid="biz-month">
        {title}
      </span>
      <button
        type="button"
        className="icon"
        aria-label={t('business.nextMonth')}
        title={t('business.nextMonth')}
        onClick={() => onChange(addMonths(month, 1))}
      >
        ›
      </button>
    </div>
  );
}
