// Every section, in menu order: one line each. A section without a page shows "soon".
// See CONTEXT.md for what a section's folder holds and how it plugs in.

import { accountSection } from './account/section';
import { calendarSection } from './calendar/section';
import { goalsSection } from './goals/section';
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
  soon('tasks', 'M9 6h11M9 12h11M9 18h11M4 6l1 1 2-2M4 12l1 1 2-2M4 18l1 1 2-2'),
  soon('habits', 'M4 12a8 8 0 1 0 3-6.2M4 4v4h4M12 8v4l3 2'),
  soon('health', 'M12 20s-7-4.4-7-10a4 4 0 0 1 7-2.6A4 4 0 0 1 19 10c0 5.6-7 10-7 10Z'),
  soon('finance', 'M3 7h18v12H3zM3 11h18M7 15h3'),
  calendarSection,
  soon('business', 'M4 8h16v11H4zM9 8V5h6v3M4 13h16'),
  soon('support', 'M5 5h14v10H9l-4 4z'),
  accountSection,
]);

export type { SectionEntry, SectionPageProps } from './registry';
