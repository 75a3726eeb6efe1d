// A calendar date typed in the interface language's order (ru and de day.month.year, en-GB
// day/month/year, pl day.month.year), whatever the system's locale. React Aria keeps each part
// within its range, so an impossible date cannot be entered; the value is "YYYY-MM-DD" or "".

import { parseDate, type CalendarDate } from '@internationalized/date';
import {
  DateField as AriaDateField,
  DateInput,
  DateSegment,
  I18nProvider,
  Label,
  Text,
} from 'react-aria-components';
import { useI18n } from '../i18n';

function toCalendarDate(value: string): CalendarDate | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(value)) return null;
  try {
    return parseDate(value);
  } catch {
    return null;
  }
}

export function DateField({
  label,
  name,
  value,
  onChange,
  error,
  hint,
}: {
  label: string;
  name?: string;
  value: string;
  onChange: (value: string) => void;
  error?: string | null;
  hint?: string;
}) {
  const { localeTag } = useI18n();
  return (
    <I18nProvider locale={localeTag}>
      <AriaDateField
        className="form-field date-field"
        name={name}
        value={toCalendarDate(value)}
        onChange={(date) => onChange(date ? date.toString() : '')}
        isInvalid={Boolean(error)}
        granularity="day"
        shouldForceLeadingZeros
      >
        <Label>{label}</Label>
        <DateInput className="date-input">
          {(segment) => <DateSegment className="date-segment" segment={segment} />}
        </DateInput>
        {hint ? (
          <Text slot="description" className="hint">
            {hint}
          </Text>
        ) : null}
        {error ? (
          <Text slot="errorMessage" className="field-error" role="alert">
            {error}
          </Text>
        ) : null}
      </AriaDateField>
    </I18nProvider>
  );
}
