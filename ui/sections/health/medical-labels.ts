// Words of the medical tabs: refusals of the medical rules, the food hint and a file's size.

import { formatNumber } from '@core/format/number';
import { fileSizeParts, HEALTH_FILE_MAX_MB, type WithFood } from '@core/health/medical';
import { errorText } from '../../data/errors';
import { MedicalError } from '../../data/health-medical-errors';
import type { TranslateFn } from '../../i18n';

/** A thrown error of a medical write or reading in the interface language. */
export function medicalMessage(t: TranslateFn, error: unknown): string {
  if (error instanceof MedicalError) {
    switch (error.code) {
      case 'fileType':
        return t('health.files.badType');
      case 'fileSize':
        return t('health.files.tooBig', { mb: HEALTH_FILE_MAX_MB });
      case 'fileElsewhere':
        return t('health.files.otherDevice');
      case 'noReading':
        return t('health.medical.noReading');
      case 'times':
        return t('health.meds.badTimes');
      default:
        return t('health.medical.required');
    }
  }
  return errorText(error);
}

export const foodHint = (t: TranslateFn, food: WithFood) => t(`health.meds.food.${food}`);

/** Whole KB below 1 MB, else MB with one decimal. */
export function fileSizeText(t: TranslateFn, bytes: number): string {
  const { value, unit } = fileSizeParts(bytes);
  return t(`health.files.${unit}`, { n: formatNumber(value) });
}
