// The habits section as the shell sees it; its stylesheet rides in the application's bundle.

import './habits.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const habitsSection: SectionEntry = {
  id: 'habits',
  path: '/habits',
  label: 'nav.habits',
  picture: 'habits',
  icon: 'M4 12a8 8 0 1 0 3-6.2M4 4v4h4M12 8v4l3 2',
  page: lazy(() => import('./HabitsPage').then((m) => ({ default: m.HabitsPage }))),
  todayCards: [
    lazy(() => import('./TodayHabitsCard').then((m) => ({ default: m.TodayHabitsCard }))),
  ],
};
