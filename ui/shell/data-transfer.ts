// Rules of the export and import dialogs that do not depend on the screen.

import { MIN_PASSWORD_CHARS, passwordCheck } from '@core/password';
import { plural, translate } from '../i18n';
export const EXPORT_EXTENSION = 'ombrel';

/** "ombrel-YYYY-MM-DD.<ext>" with the current UTC date. */
export function exportFileName(extension: 'ombrel' | 'zip', nowMs: number): string {
  return `ombrel-${new Date(nowMs).toISOString().slice(0, 10)}.${extension}`;
}

/** The text of the first problem of a new export password, or null. */
export function passwordProblem(password: string, repeat: string): string | null {
  switch (passwordCheck(password, repeat)) {
    case 'too_short':
      return plural('data.passwordShort', MIN_PASSWORD_CHARS);
    case 'mismatch':
      return translate('data.passwordMismatch');
    case 'ok':
      return null;
  }
}

/** The export's creation instant as a date in the interface language. */
export function exportDate(createdAt: string, locale: string): string {
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return createdAt;
  return new Intl.DateTimeFormat(locale, { dateStyle: 'long' }).format(date);
}
