// Refusals of the medical repositories: fixed Russian texts and a code screens can tell apart.

import { HEALTH_FILE_MAX_MB } from '@core/health/medical';
import { DataError } from './errors';

export const medicalErrorText = {
  fileType: 'Подойдёт фото (JPG, PNG, WebP) или PDF',
  fileSize: `Файл больше ${HEALTH_FILE_MAX_MB} МБ`,
  fileElsewhere: 'Сам файл — на другом устройстве; здесь виден только разбор.',
  noReading: 'Разбора этого файла пока нет.',
  times: 'Укажите время приёма, например 08:00',
  medicine: 'Нужны название и дата начала приёма.',
  lab: 'Нужны дата, анализ, показатель и результат.',
  visit: 'Нужны дата и врач.',
} as const;

export type MedicalErrorCode = keyof typeof medicalErrorText;

export class MedicalError extends DataError {
  constructor(readonly code: MedicalErrorCode) {
    super(medicalErrorText[code]);
    this.name = 'MedicalError';
  }
}
