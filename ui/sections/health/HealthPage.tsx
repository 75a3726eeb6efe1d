// The health page: the day (food, workouts, weight, water, vitals), the charts, the user's own
// products and dishes, the kinds of workout, and the medical tabs (medicines, labs, doctors and
// health questions); modules hidden in the settings stay hidden.

import { useState } from 'react';
import { visibleHealthModules, type HealthModule } from '@core/health';
import { medicalTabsShown, type MedicalTab } from '@core/health/medical';
import { todayIn } from '../../data/runtime';
import { useT } from '../../i18n';
import { useEffectiveTimeZone, useSetting } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { AskTab } from './AskTab';
import { ChartsView } from './ChartsView';
import { DayView } from './DayView';
import { KindsView } from './KindsView';
import { LabsTab } from './LabsTab';
import { MedsTab } from './MedsTab';
import { ProductsView } from './ProductsView';
import { VisitsTab } from './VisitsTab';

type Tab = 'day' | 'charts' | 'products' | 'kinds' | MedicalTab;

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
  tabs.push(...medicalTabsShown(hidden.data));
  const shown = tabs.includes(tab) ? tab : 'day';

  let body;
  if (shown === 'charts') body = <ChartsView today={today} modules={modules} />;
  else if (shown === 'products') body = <ProductsView />;
  else if (shown === 'kinds') body = <KindsView />;
  else if (shown === 'meds') body = <MedsTab today={today} />;
  else if (shown === 'labs') body = <LabsTab today={today} />;
  else if (shown === 'visits') body = <VisitsTab today={today} />;
  else if (shown === 'ask') body = <AskTab today={today} />;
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
