// The tasks section as the shell sees it; its stylesheet is bundled with the application's.

import './tasks.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const tasksSection: SectionEntry = {
  id: 'tasks',
  path: '/tasks',
  label: 'nav.tasks',
  picture: 'tasks',
  icon: 'M9 6h11M9 12h11M9 18h11M4 6l1 1 2-2M4 12l1 1 2-2M4 18l1 1 2-2',
  page: lazy(() => import('./TasksPage').then((m) => ({ default: m.TasksPage }))),
  todayCards: [
    lazy(() => import('./TodayTasksCard').then((m) => ({ default: m.TodayTasksCard }))),
    lazy(() => import('./InboxCard').then((m) => ({ default: m.InboxCard }))),
  ],
};
