// The health section as the shell sees it, with the activity card it offers to Today.

import './health.css';
import './medical.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const healthSection: SectionEntry = {
  id: 'health',
  path: '/health',
  label: 'nav.health',
  picture: 'health',
  icon: 'M12 20s-7-4.4-7-10a4 4 0 0 1 7-2.6A4 4 0 0 1 19 10c0 5.6-7 10-7 10Z',
  page: lazy(() => import('./HealthPage').then((m) => ({ default: m.HealthPage }))),
  todayCards: [lazy(() => import('./ActivityWidget').then((m) => ({ default: m.ActivityWidget })))],
};
