// The one rule for passwords the user chooses: export files and device sync share it.

/** The fewest characters a chosen password may have. */
export const MIN_PASSWORD_CHARS = 8;

export type PasswordCheck = 'ok' | 'too_short' | 'mismatch';

/** Length in Unicode code points: an emoji or a character outside the BMP counts once. */
export function passwordLength(password: string): number {
  return Array.from(password).length;
}

/**
 * The first problem of a chosen password: too short (fewer than MIN_PASSWORD_CHARS code
 * points), then a repetition that differs. Without `repeat` only the length is checked.
 */
export function passwordCheck(password: string, repeat?: string): PasswordCheck {
  if (passwordLength(password) < MIN_PASSWORD_CHARS) return 'too_short';
  if (repeat !== undefined && password !== repeat) return 'mismatch';
  return 'ok';
}
