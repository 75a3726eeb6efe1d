// Refusals of the health repositories: fixed Russian texts and a code screens can tell apart.

import { DataError } from './errors';

export const healthErrorText = {
  productNotFound: 'Продукт не найден',
  builtinEdit: 'Встроенный продукт нельзя изменить',
  builtinArchive: 'Встроенный продукт нельзя архивировать',
  dishNotFound: 'Блюдо не найдено',
  typeNotFound: 'Вид нагрузки не найден',
  weight: 'Проверьте вес: больше 0 и не больше 400 кг.',
  water: 'Порция воды — от 1 до 5000 мл.',
  vitals: 'Проверьте значения: давление 50–300 / 30–200, пульс 20–250.',
  grams: 'Проверьте вес: больше 0 г.',
  product: 'Проверьте продукт: нужны название и калории не меньше 0.',
  dish: 'Проверьте блюдо: нужны название и состав с весом больше 0 г.',
  kcal: 'Проверьте калории: не меньше 0.',
  workout: 'Проверьте тренировку: числа не могут быть отрицательными.',
  met: 'Интенсивность — от 0 до 20 MET.',
} as const;

export type HealthErrorCode = keyof typeof healthErrorText;

export class HealthError extends DataError {
  constructor(readonly code: HealthErrorCode) {
    super(healthErrorText[code]);
    this.name = 'HealthError';
  }
}
