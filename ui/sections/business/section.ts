// The business section as the shell sees it.

import './business.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const businessSection: SectionEntry = {
  id: 'business',
  path: '/business',
  label: 'nav.business',
  picture: 'business',
  icon: 'M4 8h16v11H4zM9 8V5h6v3M4 13h16',
  page: lazy(() => import('./BusinessPage').then((m) => ({ default: m.BusinessPage }))),
};
