// Rules over the section registry: hiding sections, the palette filter, Ctrl+digit and mottos.

import { SECTIONS, type SectionEntry } from '../sections';
import type { TranslationKey } from '../i18n';

export { SECTIONS };
export type Section = SectionEntry;
export type SectionId = string;

/** Sections that can never be hidden. */
export const ALWAYS_VISIBLE: ReadonlySet<SectionId> = new Set(
  SECTIONS.filter((s) => s.alwaysVisible).map((s) => s.id),
);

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
  return SECTIONS.map((s) => s.id).filter((id) => set.has(id) && !ALWAYS_VISIBLE.has(id));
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
