// Rules of the export and import dialogs that do not depend on the screen.

import { translate } from '../i18n';

export const MIN_PASSWORD_CHARS = 8;
export const EXPORT_EXTENSION = 'ombrel';

/** "ombrel-YYYY-MM-DD.<ext>" with the current UTC date. */
export function exportFileName(extension: 'ombrel' | 'zip', nowMs: number): string {
  return `ombrel-${new Date(nowMs).toISOString().slice(0, 10)}.${extension}`;
}

/** The first problem of a new export password, or null; length counts characters, not bytes. */
export function passwordProblem(password: string, repeat: string): string | null {
  if ([...password].length < MIN_PASSWORD_CHARS) {
    return translate('data.passwordShort', { n: MIN_PASSWORD_CHARS });
  }
  if (password !== repeat) return translate('data.passwordMismatch');
  return null;
}

/** The export's creation instant as a date in the interface language. */
export function exportDate(createdAt: string, locale: string): string {
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return createdAt;
  return new Intl.DateTimeFormat(locale, { dateStyle: 'long' }).format(date);
}
