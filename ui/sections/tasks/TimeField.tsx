// A time of day "HH:MM" in a labelled field; disabled (and shown empty) without a date.

import { FormField } from '../../components/FormField';

export function TimeField({
  label,
  value,
  disabled,
  onChange,
}: {
  label: string;
  value: string;
  disabled: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <FormField label={label} className="task-time-field">
      {(control) => (
        <input
          {...control}
          type="time"
          name="due_time"
          value={disabled ? '' : value}
          disabled={disabled}
          onChange={(e) => onChange(e.target.value)}
        />
      )}
    </FormField>
  );
}
