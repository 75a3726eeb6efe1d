// Errors raised by the data layer itself. Host rejections are passed up unchanged as
// `BridgeError`; both carry the Russian text that screens show as is.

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

/** The text to show for any failure of a data call. */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}
