// The calendar section as the shell sees it: its page and the desktop reminders, which run
// beside every page. Its stylesheet is bundled with the application's.

import './calendar.css';
import { lazy } from 'react';
import type { SectionEntry } from '../registry';

export const calendarSection: SectionEntry = {
  id: 'calendar',
  path: '/calendar',
  label: 'nav.calendar',
  picture: 'calendar',
  icon: 'M4 6h16v14H4zM4 10h16M8 3v4M16 3v4',
  page: lazy(() => import('./CalendarPage').then((m) => ({ default: m.CalendarPage }))),
  globals: [lazy(() => import('./ReminderLoop').then((m) => ({ default: m.ReminderLoop })))],
  todayBanners: [
    lazy(() => import('./TodayOverloadBanner').then((m) => ({ default: m.TodayOverloadBanner }))),
  ],
  todayCards: [
    lazy(() => import('./TodayCalendarCard').then((m) => ({ default: m.TodayCalendarCard }))),
    lazy(() => import('./TodayGoalTimeCard').then((m) => ({ default: m.TodayGoalTimeCard }))),
  ],
};
