// Every section, in menu order: one line each. A section without a page shows "soon".
// See CONTEXT.md for what a section's folder holds and how it plugs in.

import { accountSection } from './account/section';
import { businessSection } from './business/section';
import { financeSection } from './finance/section';
import { calendarSection } from './calendar/section';
import { goalsSection } from './goals/section';
import { tasksSection } from './tasks/section';
import { habitsSection } from './habits/section';
import { supportSection } from './support/section';
import { healthSection } from './health/section';
import { todaySection } from './today/section';
import { createSectionRegistry, type SectionEntry } from './registry';

/** A section whose screens are not built yet: menu entry, picture and the "soon" page. */
function soon(id: string, icon: string, extra: Partial<SectionEntry> = {}): SectionEntry {
  const path = id === 'today' ? '/' : `/${id}`;
  return { id, path, label: `nav.${id}` as SectionEntry['label'], picture: id, icon, ...extra };
}

export const SECTIONS = createSectionRegistry([
  todaySection,
  goalsSection,
  tasksSection,
  habitsSection,
  healthSection,
  financeSection,
  calendarSection,
  businessSection,
  supportSection,
  accountSection,
]);

export type { SectionEntry, SectionPageProps } from './registry';
