// Today as the shell sees it: the start page, which can never be hidden.

import './today.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const todaySection: SectionEntry = {
  id: 'today',
  path: '/',
  label: 'nav.today',
  picture: 'today',
  icon: 'M12 3v2M12 19v2M3 12h2M19 12h2M5.6 5.6l1.4 1.4M17 17l1.4 1.4M5.6 18.4 7 17M17 7l1.4-1.4M12 8a4 4 0 1 0 0 8 4 4 0 0 0 0-8Z',
  alwaysVisible: true,
  page: lazy(() => import('./TodayPage').then((m) => ({ default: m.TodayPage }))),
};
