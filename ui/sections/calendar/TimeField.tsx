// A time of day typed as hours and minutes on a 24-hour clock in every language; the value is
// "HH:MM", or "" while a part is missing.

import { Time } from '@internationalized/date';
import {
  DateInput,
  DateSegment,
  I18nProvider,
  Label,
  TimeField as AriaTimeField,
} from 'react-aria-components';
import { useI18n } from '../../i18n';

function toTime(value: string): Time | null {
  const m = /^(\d{2}):(\d{2})$/.exec(value);
  if (!m) return null;
  const [h, min] = [Number(m[1]), Number(m[2])];
  return h < 24 && min < 60 ? new Time(h, min) : null;
}

const two = (n: number) => String(n).padStart(2, '0');

export function TimeField({
  label,
  name,
  value,
  onChange,
}: {
  label: string;
  name: string;
  value: string;
  onChange: (value: string) => void;
}) {
  const { localeTag } = useI18n();
  return (
    <I18nProvider locale={localeTag}>
      <AriaTimeField
        className="form-field date-field cal-time-field"
        name={name}
        value={toTime(value)}
        onChange={(time) => onChange(time ? `${two(time.hour)}:${two(time.minute)}` : '')}
        hourCycle={24}
        granularity="minute"
        shouldForceLeadingZeros
      >
        <Label>{label}</Label>
        <DateInput className="date-input">
          {(segment) => <DateSegment className="date-segment" segment={segment} />}
        </DateInput>
      </AriaTimeField>
    </I18nProvider>
  );
}
