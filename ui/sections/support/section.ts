// The companion section as the shell sees it: the diary page with the conversation and the
// crisis panel, and the themed journals' pages under "Дневники".

import './support.css';
import '../journals/journals.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const supportSection: SectionEntry = {
  id: 'support',
  path: '/support',
  label: 'nav.support',
  picture: 'support',
  icon: 'M5 5h14v10H9l-4 4z',
  page: lazy(() => import('./SupportPage').then((m) => ({ default: m.SupportPage }))),
  routes: [
    {
      path: '/journal/:id',
      page: lazy(() => import('../journals/JournalPage').then((m) => ({ default: m.JournalPage }))),
    },
    {
      path: '/journals',
      page: lazy(() =>
        import('../journals/JournalManager').then((m) => ({ default: m.JournalManager })),
      ),
    },
  ],
};
