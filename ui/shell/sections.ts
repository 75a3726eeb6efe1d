// The navigation list and the rules that hide sections, filter the palette and pick mottos.

import type { TranslationKey } from '../i18n';

export const SECTION_IDS = [
  'today',
  'goals',
  'tasks',
  'habits',
  'health',
  'finance',
  'calendar',
  'business',
  'support',
  'account',
] as const;

export type SectionId = (typeof SECTION_IDS)[number];

export interface Section {
  id: SectionId;
  path: string;
  label: TranslationKey;
  bg: string;
}

export const SECTIONS: readonly Section[] = SECTION_IDS.map((id) => ({
  id,
  path: id === 'today' ? '/' : `/${id}`,
  label: `nav.${id}` as TranslationKey,
  bg: id,
}));

/** Sections that can never be hidden. */
export const ALWAYS_VISIBLE: ReadonlySet<SectionId> = new Set(['today', 'account']);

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

/** The sections left after `ui.hidden_sections`; Today and Account always stay. */
export function visibleSections(hidden: readonly string[] | undefined): Section[] {
  const set = new Set(hidden ?? []);
  return SECTIONS.filter((s) => ALWAYS_VISIBLE.has(s.id) || !set.has(s.id));
}

/** Hidden ids as stored: known ids only, never the two that cannot be hidden, in menu order. */
export function normaliseHidden(hidden: readonly string[]): SectionId[] {
  const set = new Set(hidden);
  return SECTION_IDS.filter((id) => set.has(id) && !ALWAYS_VISIBLE.has(id));
}

/** The section a Ctrl+digit opens (1-based), or undefined past the end. */
export function sectionForDigit(visible: readonly Section[], digit: number): Section | undefined {
  return digit >= 1 && digit <= 9 ? visible[digit - 1] : undefined;
}

/** Palette filter: a case-insensitive substring of the translated title. */
export function filterSections(
  visible: readonly Section[],
  query: string,
  title: (s: Section) => string,
): Section[] {
  const q = query.trim().toLocaleLowerCase();
  if (!q) return [...visible];
  return visible.filter((s) => title(s).toLocaleLowerCase().includes(q));
}

/** The day of the year (from 1) of a local date "YYYY-MM-DD". */
export function dayOfYear(localDate: string): number {
  const [y, m, d] = localDate.split('-').map(Number) as [number, number, number];
  return Math.round((Date.UTC(y, m - 1, d) - Date.UTC(y, 0, 1)) / 86_400_000) + 1;
}

/** Today's motto rotates daily through hero.q1 … hero.q12. */
export function todayMottoKey(localDate: string): TranslationKey {
  return `hero.q${(dayOfYear(localDate) % 12) + 1}` as TranslationKey;
}

export function mottoKey(id: string, localDate: string): TranslationKey {
  return id === 'today' ? todayMottoKey(localDate) : (`hero.${id}` as TranslationKey);
}
