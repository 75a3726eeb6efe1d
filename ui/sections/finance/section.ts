// The finance section as the shell sees it.

import './finance.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const financeSection: SectionEntry = {
  id: 'finance',
  path: '/finance',
  label: 'nav.finance',
  picture: 'finance',
  icon: 'M3 7h18v12H3zM3 11h18M7 15h3',
  page: lazy(() => import('./FinancePage').then((m) => ({ default: m.FinancePage }))),
  todayCards: [lazy(() => import('./MoneyCard').then((m) => ({ default: m.MoneyCard })))],
};
