// The health page: the day (food, workouts, weight, water, vitals), the charts, the user's own
// products and dishes, and the kinds of workout; modules hidden in the settings stay hidden.

import { useState } from 'react';
import { visibleHealthModules, type HealthModule } from '@core/health';
import { todayIn } from '../../data/runtime';
import { useT } from '../../i18n';
import { useEffectiveTimeZone, useSetting } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { ChartsView } from './ChartsView';
import { DayView } from './DayView';
import { KindsView } from './KindsView';
import { ProductsView } from './ProductsView';

type Tab = 'day' | 'charts' | 'products' | 'kinds';

const CHART_MODULES: readonly HealthModule[] = ['food', 'activity', 'weight', 'water', 'vitals'];

export function HealthPage() {
  const t = useT();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const hidden = useSetting('health.hidden_modules');
  const modules = visibleHealthModules(hidden.data);
  const [tab, setTab] = useState<Tab>('day');
  const [date, setDate] = useState<string | null>(null);

  const tabs: Tab[] = ['day'];
  if (CHART_MODULES.some((m) => modules.includes(m))) tabs.push('charts');
  if (modules.includes('food')) tabs.push('products');
  if (modules.includes('activity')) tabs.push('kinds');
  const shown = tabs.includes(tab) ? tab : 'day';

  let body;
  if (shown === 'charts') body = <ChartsView today={today} modules={modules} />;
  else if (shown === 'products') body = <ProductsView />;
  else if (shown === 'kinds') body = <KindsView />;
  else {
    body = (
      <DayView date={date ?? today} today={today} modules={modules} onDate={(d) => setDate(d)} />
    );
  }

  return (
    <PageFrame picture="health" title={t('nav.health')} motto={t('hero.health')}>
      <div className="health-page">
        <div role="tablist" aria-label={t('health.title')} className="health-tabs">
          {tabs.map((id) => (
            <button
              key={id}
              type="button"
              role="tab"
              id={`health-tab-${id}`}
              aria-selected={shown === id}
              aria-controls="health-tabpanel"
              data-testid={`health-tab-${id}`}
              onClick={() => setTab(id)}
            >
              {t(`health.tabs.${id}`)}
            </button>
          ))}
        </div>
        <div role="tabpanel" id="health-tabpanel" aria-labelledby={`health-tab-${shown}`}>
          {body}
        </div>
      </div>
    </PageFrame>
  );
}
