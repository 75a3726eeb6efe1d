// Errors raised by the data layer itself. Host rejections are passed up unchanged as
// `BridgeError`; both carry the Russian text, which screens show in the interface language.

export class DataError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'DataError';
  }
}

export const dataErrorText = {
  badSqlName: (name: string) => `Недопустимое имя в SQL: ${name}`,
  badOrder: (direction: string) => `Недопустимый порядок: ${direction}`,
  unknownColumn: (key: string) => `Неизвестная колонка: ${key}`,
  notCreated: 'Запись не создана',
  notFound: 'Запись не найдена',
} as const;

let localize: (text: string) => string = (text) => text;

/** Installs the translation of known error texts (the localisation layer sits above this one). */
export function setErrorLocalizer(localizer: (text: string) => string): void {
  localize = localizer;
}

/** The text to show for any failure of a data call, in the interface language when known. */
export function errorText(error: unknown): string {
  return localize(error instanceof Error ? error.message : String(error));
}
