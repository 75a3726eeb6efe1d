// "Кабинет" as the shell sees it; it can never be hidden. Beside every page it runs the bot link
// and the Google Calendar job.

import './account.css';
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
  globals: [
    lazy(() => import('./bot/BotLinkLoop').then((m) => ({ default: m.BotLinkLoop }))),
    lazy(() => import('./donation/DonationBanner').then((m) => ({ default: m.DonationBanner }))),
    lazy(() => import('./gcal/GcalSyncJob').then((m) => ({ default: m.GcalSyncJob }))),
  ],
};
