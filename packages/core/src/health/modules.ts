// Parts of the health section the user can hide (setting `health.hidden_modules`).

export const HEALTH_MODULES = [
  'food',
  'activity',
  'weight',
  'water',
  'vitals',
  'meds',
  'labs',
  'visits',
  'ask',
] as const;
export type HealthModule = (typeof HEALTH_MODULES)[number];

/** The modules still shown, in their fixed order; unknown names in the setting are ignored. */
export function visibleHealthModules(hidden: readonly string[] | null | undefined): HealthModule[] {
  const set = new Set(hidden ?? []);
  return HEALTH_MODULES.filter((m) => !set.has(m));
}

export function healthModuleShown(
  hidden: readonly string[] | null | undefined,
  module: HealthModule,
): boolean {
  return !(hidden ?? []).includes(module);
}
