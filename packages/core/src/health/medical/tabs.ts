// Which medical tabs (and the day view's pillbox card) show: each only while its module is on.

import { healthModuleShown, type HealthModule } from '../modules';

export const MEDICAL_TABS = Object.freeze(['meds', 'labs', 'visits', 'ask'] as const);
export type MedicalTab = (typeof MEDICAL_TABS)[number] & HealthModule;

/** The medical tabs shown, in their fixed order. */
export function medicalTabsShown(hidden: readonly string[] | null | undefined): MedicalTab[] {
  return MEDICAL_TABS.filter((tab) => healthModuleShown(hidden, tab));
}

/** The pillbox card of the day view shows with the medicines tab. */
export function pillboxShown(hidden: readonly string[] | null | undefined): boolean {
  return healthModuleShown(hidden, 'meds');
}
