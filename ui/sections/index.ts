// Every section, in menu order: one line each.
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
import { createSectionRegistry } from './registry';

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
