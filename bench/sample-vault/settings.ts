// The settings a long-used account has: zone, main currency, views, finished onboarding.

import { Gen } from './context';
import { localIso, SAMPLE_TZ } from './days';

export function fillSettings(g: Gen): void {
  const values: Record<string, unknown> = {
    'onboarding.done': true,
    'user.tz': SAMPLE_TZ,
    'finance.main_currency': 'RUB',
    'goals.view': 'columns',
    'goals.last_review_month': g.shape.today.slice(0, 7),
    'calendar.view': 'week',
    'health.water_target_ml': 2000,
    'health.hidden_modules': [],
    'support.warning_ack': true,
    'support.country': 'RU',
    'account.first_login_at': localIso(g.start, 9),
    'ui.theme': 'system',
  };
  for (const [key, value] of Object.entries(values)) {
    g.rows.add('settings', { key, value: JSON.stringify(value) }, true);
  }
}
