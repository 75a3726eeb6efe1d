// The finance page: the main currency, the statement import and the six tabs. Opening it fetches
// the rates published since the last stored day.

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { MAIN_CURRENCY_CHOICES, type Currency } from '@core/finance';
import { showError } from '../../components/toasts';
import { tabAfterKey } from '../../components/tab-keys';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { useSetSetting } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { BudgetsTab } from './BudgetsTab';
import { CategoriesTab } from './CategoriesTab';
import { DynamicsTab } from './DynamicsTab';
import { useFinanceBase, useMainCurrency, useRatesDownload } from './finance-hooks';
import { ImportDialog } from './ImportDialog';
import { RecurringTab } from './RecurringTab';
import { ReportTab } from './ReportTab';
import { TransactionsTab } from './TransactionsTab';

const TABS = ['list', 'report', 'dynamics', 'budgets', 'recurring', 'categories'] as const;
type Tab = (typeof TABS)[number];

export function FinancePage() {
  const t = useT();
  const main = useMainCurrency();
  const base = useFinanceBase(main);
  const setSetting = useSetSetting();
  const downloadRates = useRatesDownload();
  const [tab, setTab] = useState<Tab>('list');
  const [importing, setImporting] = useState(false);
  const tabRefs = useRef<Partial<Record<Tab, HTMLButtonElement | null>>>({});

  useEffect(() => {
    void downloadRates();
    // Once per opening of the section.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const onTabKey = (e: KeyboardEvent) => {
    const next = tabAfterKey(TABS, tab, e.key);
    if (!next) return;
    e.preventDefault();
    setTab(next);
    tabRefs.current[next]?.focus();
  };

  let body;
  if (base.isPending) body = <p className="muted">{t('common.loading')}</p>;
  else if (base.error || !base.data) {
    body = (
      <div className="error-box" role="alert">
        <p>
          {t('finance.loadError')}: {errorText(base.error)}
        </p>
        <button type="button" onClick={() => void base.refetch()}>
          {t('common.retry')}
        </button>
      </div>
    );
  } else {
    const data = base.data;
    body = (
      <div role="tabpanel" id={`fin-panel-${tab}`} aria-labelledby={`fin-tab-${tab}`}>
        {tab === 'list' ? <TransactionsTab base={data} main={main} /> : null}
        {tab === 'report' ? <ReportTab base={data} main={main} /> : null}
        {tab === 'dynamics' ? <DynamicsTab base={data} main={main} /> : null}
        {tab === 'budgets' ? <BudgetsTab base={data} main={main} /> : null}
        {tab === 'recurring' ? <RecurringTab base={data} main={main} /> : null}
        {tab === 'categories' ? <CategoriesTab categories={data.categories} /> : null}
      </div>
    );
  }

  return (
    <PageFrame picture="finance" title={t('finance.title')} motto={t('hero.finance')}>
      <div className="fin-page">
        <header className="fin-toolbar">
          <label className="fin-main-currency">
            <span className="fin-sr">{t('finance.mainCurrency')}</span>
            <select
              name="mainCurrency"
              value={main}
              onChange={(e) =>
                setSetting.mutate(
                  { key: 'finance.main_currency', value: e.target.value as Currency },
                  { onError: (error) => showError(errorText(error)) },
                )
              }
            >
              {MAIN_CURRENCY_CHOICES.map((c) => (
                <option key={c} value={c}>
                  {`${t('finance.mainCurrency')}: ${c}`}
                </option>
              ))}
            </select>
          </label>
          <button
            type="button"
            disabled={!base.data}
            onClick={() => setImporting(true)}
            data-testid="fin-import-open"
          >
            {t('finance.import.button')}
          </button>
        </header>
        <div className="fin-tabs" role="tablist" aria-label={t('finance.title')}>
          {TABS.map((id) => (
            <button
              key={id}
              ref={(el) => {
                tabRefs.current[id] = el;
              }}
              type="button"
              role="tab"
              id={`fin-tab-${id}`}
              aria-selected={tab === id}
              aria-controls={`fin-panel-${id}`}
              tabIndex={tab === id ? 0 : -1}
              onClick={() => setTab(id)}
              onKeyDown={onTabKey}
            >
              {t(`finance.tabs.${id}`)}
            </button>
          ))}
        </div>
        {body}
        {importing && base.data ? (
          <ImportDialog base={base.data} main={main} onClose={() => setImporting(false)} />
        ) : null}
      </div>
    </PageFrame>
  );
}
