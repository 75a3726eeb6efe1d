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
import { createSectionRegistry, type SectionEntry } from './registry';

/** A section whose screens are not built yet: menu entry, picture and the "soon" page. */
function soon(id: string, icon: string, extra: Partial<SectionEntry> = {}): SectionEntry {
  const path = id === 'today' ? '/' : `/${id}`;
  return { id, path, label: `nav.${id}` as SectionEntry['label'], picture: id, icon, ...extra };
}

export const SECTIONS = createSectionRegistry([
  soon(
    'today',
    'M12 3v2M12 19v2M3 12h2M19 12h2M5.6 5.6l1.4 1.4M17 17l1.4 1.4M5.6 18.4 7 17M17 7l1.4-1.4M12 8a4 4 0 1 0 0 8 4 4 0 0 0 0-8Z',
    { alwaysVisible: true },
  ),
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
