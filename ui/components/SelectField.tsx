// A native select in a FormField: the platform's own list, keyboard and screen-reader support.

import { FormField } from './FormField';

export interface SelectOption<V extends string> {
  value: V;
  label: string;
}

export function SelectField<V extends string>({
  label,
  name,
  value,
  options,
  onChange,
  hint,
  error,
  disabled,
}: {
  label: string;
  name?: string;
  value: V;
  options: readonly SelectOption<V>[];
  onChange: (value: V) => void;
  hint?: string;
  error?: string | null;
  disabled?: boolean;
}) {
  return (
    <FormField label={label} hint={hint} error={error}>
      {(control) => (
        <select
          {...control}
          name={name}
          value={value}
          disabled={disabled}
          onChange={(e) => onChange(e.target.value as V)}
        >
          {options.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      )}
    </FormField>
  );
}
