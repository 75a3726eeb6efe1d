// A password input in a labelled field; callers check the value with the core password rule.

export function PasswordField({
  label,
  name,
  autoComplete,
  value,
  onChange,
  testId,
}: {
  label: string;
  name?: string;
  autoComplete: 'new-password' | 'current-password';
  value: string;
  onChange: (value: string) => void;
  testId?: string;
}) {
  return (
    <label className="field">
      {label}
      <input
        type="password"
        name={name}
        autoComplete={autoComplete}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        data-testid={testId}
      />
    </label>
  );
}
