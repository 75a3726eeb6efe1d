// The business page: the business selector ("Все бизнесы" with more than one), "Новый бизнес"
// and the six tabs of the selected business, or the combined view.

import { useRef, useState, type KeyboardEvent } from 'react';
import type { Business } from '@core/business';
import { EmptyState } from '../../components/EmptyState';
import { discardThen } from '../../components/unsaved';
import { tabAfterKey } from '../../components/tab-keys';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { PageFrame } from '../../shell/PageFrame';
import { AboutTab } from './AboutTab';
import { useBusinessData, useBusinesses, useToday } from './business-hooks';
import { CategoriesTab } from './CategoriesTab';
import { CombinedView } from './CombinedView';
import { CreateBusinessDialog } from './CreateBusinessDialog';
import { DynamicsTab } from './DynamicsTab';
import { ExperimentsTab } from './ExperimentsTab';
import { JournalTab } from './JournalTab';
import { MonthTab } from './MonthTab';
import { rememberBusiness, rememberedBusiness, rememberedMonth, rememberMonth } from './selection';

const TABS = ['month', 'dynamics', 'experiments', 'journal', 'categories', 'about'] as const;
type Tab = (typeof TABS)[number];
const ALL = 'all';

export function BusinessPage() {
  const t = useT();
  const today = useToday();
  const list = useBusinesses();
  const [selected, setSelected] = useState<string | null>(rememberedBusiness);
  const [month, setMonthState] = useState<string>(() => rememberedMonth() ?? today.slice(0, 7));
  const [creating, setCreating] = useState(false);

  const select = (id: string | null) => {
    rememberBusiness(id);
    setSelected(id);
  };
  const setMonth = (m: string) => {
    rememberMonth(m);
    setMonthState(m);
  };

  const businesses = list.data ?? [];
  const current: Business | typeof ALL | null =
    selected === ALL && businesses.length > 1
      ? ALL
      : (businesses.find((b) => b.id === selected) ?? businesses[0] ?? null);

  let body;
  if (list.isPending) body = <p className="muted">{t('common.loading')}</p>;
  else if (list.error) {
    body = (
      <div className="error-box" role="alert">
        <p>
          {t('business.loadError')}: {errorText(list.error)}
        </p>
        <button type="button" onClick={() => void list.refetch()}>
          {t('common.retry')}
        </button>
      </div>
    );
  } else if (current === null) {
    body = (
      <EmptyState
        title={t('business.emptyTitle')}
        text={t('business.emptyText')}
        action={
          <button type="button" className="primary" onClick={() => setCreating(true)}>
            {t('business.create')}
          </button>
        }
      />
    );
  } else if (current === ALL) {
    body = <CombinedView businesses={businesses} month={month} onMonth={setMonth} />;
  } else {
    body = (
      <BusinessTabs
        key={current.id}
        business={current}
        month={month}
        onMonth={setMonth}
        onDeleted={() => select(null)}
      />
    );
  }

  return (
    <PageFrame picture="business" title={t('business.title')} motto={t('hero.business')}>
      <div className="biz-page">
        {businesses.length > 0 ? (
          <header className="biz-toolbar">
            <label className="biz-selector">
              <span className="biz-sr">{t('business.title')}</span>
              <select
                name="business"
                value={current === ALL ? ALL : (current?.id ?? '')}
                onChange={(e) => {
                  const id = e.target.value;
                  discardThen(() => select(id));
                }}
              >
                {businesses.map((b) => (
                  <option key={b.id} value={b.id}>
                    {b.status === 'closed' ? `${b.title} (${t('business.closed')})` : b.title}
                  </option>
                ))}
                {businesses.length > 1 ? <option value={ALL}>{t('business.all')}</option> : null}
              </select>
            </label>
            <button type="button" onClick={() => setCreating(true)} data-testid="biz-create-open">
              {t('business.create')}
            </button>
          </header>
        ) : null}
        {body}
        {creating ? (
          <CreateBusinessDialog
            onCreated={(b) => {
              setCreating(false);
              select(b.id);
            }}
            onClose={() => setCreating(false)}
          />
        ) : null}
      </div>
    </PageFrame>
  );
}

function BusinessTabs({
  business,
  month,
  onMonth,
  onDeleted,
}: {
  business: Business;
  month: string;
  onMonth: (month: string) => void;
  onDeleted: () => void;
}) {
  const t = useT();
  const data = useBusinessData(business.id);
  const [tab, setTabState] = useState<Tab>('month');
  const tabRefs = useRef<Partial<Record<Tab, HTMLButtonElement | null>>>({});
  const setTab = (next: Tab) => discardThen(() => setTabState(next));

  const onTabKey = (e: KeyboardEvent) => {
    const next = tabAfterKey(TABS, tab, e.key);
    if (!next) return;
    e.preventDefault();
    setTab(next);
    tabRefs.current[next]?.focus();
  };

  let panel;
  if (data.isPending) panel = <p className="muted">{t('common.loading')}</p>;
  else if (data.error || !data.data) {
    panel = (
      <div className="error-box" role="alert">
        <p>
          {t('business.loadError')}: {errorText(data.error)}
        </p>
        <button type="button" onClick={() => void data.refetch()}>
          {t('common.retry')}
        </button>
      </div>
    );
  } else {
    const d = data.data;
    panel =
      tab === 'month' ? (
        <MonthTab business={business} data={d} month={month} onMonth={onMonth} />
      ) : tab === 'dynamics' ? (
        <DynamicsTab business={business} data={d} month={month} onMonth={onMonth} />
      ) : tab === 'experiments' ? (
        <ExperimentsTab business={business} experiments={d.experiments} />
      ) : tab === 'journal' ? (
        <JournalTab business={business} entries={d.journal} />
      ) : tab === 'categories' ? (
        <CategoriesTab business={business} categories={d.categories} />
      ) : (
        <AboutTab business={business} onDeleted={onDeleted} />
      );
  }

  return (
    <>
      <div className="biz-tabs" role="tablist" aria-label={business.title}>
        {TABS.map((id) => (
          <button
            key={id}
            ref={(el) => {
              tabRefs.current[id] = el;
            }}
            type="button"
            role="tab"
            id={`biz-tab-${id}`}
            aria-selected={tab === id}
            aria-controls={`biz-panel-${id}`}
            tabIndex={tab === id ? 0 : -1}
            onClick={() => setTab(id)}
            onKeyDown={onTabKey}
          >
            {t(`business.tabs.${id}`)}
          </button>
        ))}
      </div>
      <div role="tabpanel" id={`biz-panel-${tab}`} aria-labelledby={`biz-tab-${tab}`}>
        {panel}
      </div>
    </>
  );
}
