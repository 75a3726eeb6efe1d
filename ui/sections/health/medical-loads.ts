// What the medical tabs read, apart from React so the benchmark times the very same reads.

import { pillbox, type PillboxDose } from '@core/health/medical';
import type { HealthFile, HealthFilesRepository } from '../../data/health-files-repository';
import type {
  LabEntry,
  MedicalRepository,
  MedicineEntry,
} from '../../data/health-medical-repository';

/** "Анализы": every lab row (newest first) and the lab files without their content. */
export async function loadLabsTab(
  medical: MedicalRepository,
  files: HealthFilesRepository,
): Promise<{ labs: LabEntry[]; files: HealthFile[] }> {
  const [labs, list] = await Promise.all([medical.listLabs(), files.listFiles('lab')]);
  return { labs, files: list };
}

/** "Лекарства" and the day view's pillbox: the medicines and the doses of the day with marks. */
export async function loadMedsTab(
  medical: MedicalRepository,
  date: string,
): Promise<{ medicines: MedicineEntry[]; doses: PillboxDose[] }> {
  const [medicines, taken] = await Promise.all([medical.listMedicines(), medical.takenOn(date)]);
  return { medicines, doses: pillbox(medicines, date, taken) };
}
