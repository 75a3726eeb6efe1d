// A calendar date typed in the interface language's order (ru and de day.month.year, en-GB
// day/month/year, pl day.month.year), whatever the system's locale. React Aria keeps each part
// within its range; a day the month lacks (31.02) leaves the value "" and says so under the field.
// The value is "YYYY-MM-DD" or "".

import { useContext } from 'react';
import { parseDate, type CalendarDate } from '@internationalized/date';
import {
  DateFieldStateContext,
  DateField as AriaDateField,
  DateInput,
  DateSegment,
  I18nProvider,
  Label,
  Text,
} from 'react-aria-components';
import { useI18n, useT } from '../i18n';

function toCalendarDate(value: string): CalendarDate | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(value)) return null;
  try {
    return parseDate(value);
  } catch {
    return null;
  }
}

/** Every part typed, yet no date: the month has no such day. */
function NoSuchDate({ shown }: { shown: boolean }) {
  const t = useT();
  const state = useContext(DateFieldStateContext);
  if (shown || !state || state.value) return null;
  const parts = state.segments.filter((segment) => segment.isEditable);
  if (parts.length === 0 || parts.some((segment) => segment.isPlaceholder)) return null;
  return (
    <span className="field-error" role="alert">
      {t('common.noSuchDate')}
    </span>
  );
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
        <NoSuchDate shown={Boolean(error)} />
      </AriaDateField>
    </I18nProvider>
  );
}
