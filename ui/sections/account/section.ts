// "Кабинет" as the shell sees it; it can never be hidden. Its Google Calendar job runs beside
// every page.

import './gcal/gcal.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const accountSection: SectionEntry = {
  id: 'account',
  path: '/account',
  label: 'nav.account',
  picture: 'account',
  icon: 'M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8ZM4 21a8 8 0 0 1 16 0',
  alwaysVisible: true,
  page: lazy(() => import('./AccountPage').then((m) => ({ default: m.AccountPage }))),
  globals: [lazy(() => import('./gcal/GcalSyncJob').then((m) => ({ default: m.GcalSyncJob })))],
};
