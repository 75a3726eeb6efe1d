// The goals section as the shell sees it. Its stylesheet is imported here so Vite bundles it
// with the application's styles, which also style the monthly review on any page.

import './goals.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const goalsSection: SectionEntry = {
  id: 'goals',
  path: '/goals',
  label: 'nav.goals',
  picture: 'goals',
  icon: 'M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18ZM12 16a4 4 0 1 0 0-8 4 4 0 0 0 0 8ZM12 12h.01',
  page: lazy(() => import('./GoalsPage').then((m) => ({ default: m.GoalsPage }))),
  globals: [lazy(() => import('./MonthlyReview').then((m) => ({ default: m.MonthlyReview })))],
  todayCards: [lazy(() => import('./MonthGoalsCard').then((m) => ({ default: m.MonthGoalsCard })))],
};
