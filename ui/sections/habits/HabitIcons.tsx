// The flame of a streak and the alarm clock of a reminder, drawn rather than typed: not every
// desktop has a colour emoji font, and a missing glyph shows as an empty box.

const common = {
  width: 16,
  height: 16,
  viewBox: '0 0 24 24',
  fill: 'none',
  stroke: 'currentColor',
  strokeWidth: 2,
  strokeLinecap: 'round',
  strokeLinejoin: 'round',
  focusable: 'false',
} as const;

export function FlameIcon({ label }: { label?: string }) {
  return (
    <svg
      {...common}
      className="habit-icon habit-flame"
      role={label ? 'img' : undefined}
      aria-label={label}
      aria-hidden={label ? undefined : true}
    >
      <path d="M12 22c4 0 7-2.7 7-6.8 0-3.4-2.2-5.9-4-7.7-.3 2-1.3 3.3-2.6 3.9.3-3.6-1.2-6.9-4.4-9.4.2 3.6-1.6 5.6-3 7.4A8.4 8.4 0 0 0 5 15.2C5 19.3 8 22 12 22Z" />
    </svg>
  );
}

export function AlarmIcon({ label }: { label?: string }) {
  return (
    <svg
      {...common}
      className="habit-icon"
      role={label ? 'img' : undefined}
      aria-label={label}
      aria-hidden={label ? undefined : true}
    >
      <circle cx="12" cy="13" r="8" />
      <path d="M12 9v4l2 2M5 3 2 6M22 6l-3-3M6.4 19.5 4 22M17.6 19.5 20 22" />
    </svg>
  );
}
