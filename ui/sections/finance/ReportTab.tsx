// "Отчёт": a month's totals, expenses by category (donut of the 7 largest and "Другое", or a
// table with the change against last month) and incomes by source. Subcategories count in their
// parent.

import { useCallback, useMemo, useState } from 'react';
import {
  addMonths,
  currencyDigits,
  donutSlices,
  formatMoney,
  monthReport,
  parentMapping,
  type CategoryTotal,
  type Currency,
  type ReportRow,
} from '@core/finance';
import type { ChartConfiguration } from 'chart.js';
import { useI18n } from '../../i18n';
import { FinanceChart, type ChartPalette } from './FinanceChart';
import { useMonthsTransactions, useToday, type FinanceBase } from './finance-hooks';
import { MonthSwitcher } from './MonthSwitcher';
import { TotalsCards } from './TotalsCards';

const pct = (share: number) => `${Math.round(share * 100)}%`;

export function ReportTab({ base, main }: { base: FinanceBase; main: Currency }) {
  const { t, builtinName } = useI18n();
  const today = useToday();
  const [month, setMonth] = useState(today.slice(0, 7));
  const [view, setView] = useState<'chart' | 'table'>('chart');
  const tx = useMonthsTransactions(addMonths(month, -1), month);
  const byId = useMemo(() => new Map(base.categories.map((c) => [c.id, c])), [base.categories]);
  const report = useMemo(
    () => monthReport(tx.data ?? [], month, main, base.rates, parentMapping(base.categories)),
    [tx.data, month, main, base],
  );
  const name = useCallback(
    (id: string | null) => {
      if (id === null) return t('finance.report.other');
      const c = byId.get(id);
      return c ? builtinName(c.name) : '—';
    },
    [byId, builtinName, t],
  );
  const slices = useMemo(() => donutSlices(report.expenses), [report]);
  const build = useCallback(
    (p: ChartPalette): ChartConfiguration => ({
      type: 'doughnut',
      data: {
        labels: slices.map((s) => name(s.category_id)),
        datasets: [
          {
            data: slices.map((s) => s.amount / 10 ** currencyDigits(main)),
            backgroundColor: slices.map((s, i) =>
              s.category_id === null ? p.other : (p.series[i % p.series.length] ?? p.other),
            ),
            borderColor: p.card,
          },
        ],
      },
      options: {
        responsive: true,
        maintainAspectRatio: false,
        animation: false,
        plugins: {
          legend: { position: 'right', labels: { color: p.fg } },
          tooltip: {
            callbacks: {
              label: (item) => formatMoney(slices[item.dataIndex]?.amount ?? 0, main),
            },
          },
        },
      },
    }),
    [slices, main, name],
  );
  const empty = tx.data && report.expenses.length === 0 && report.incomes.length === 0;

  return (
    <div className="fin-tab">
      <MonthSwitcher month={month} onChange={setMonth} />
      <TotalsCards totals={report.totals} main={main} />
      {tx.isPending ? <p className="muted">{t('common.loading')}</p> : null}
      {empty ? <p className="muted">{t('finance.report.noData')}</p> : null}
      {report.expenses.length > 0 ? (
        <section className="card" aria-labelledby="fin-report-expenses">
          <header className="fin-card-head">
            <h2 id="fin-report-expenses">{t('finance.report.byCategory')}</h2>
            <div className="segmented" role="group" aria-label={t('finance.report.byCategory')}>
              {(['chart', 'table'] as const).map((v) => (
                <button key={v} type="button" aria-pressed={view === v} onClick={() => setView(v)}>
                  {t(`finance.report.${v}`)}
                </button>
              ))}
            </div>
          </header>
          {view === 'chart' ? (
            <FinanceChart
              className="fin-donut"
              build={build}
              label={slices
                .map((s) => `${name(s.category_id)}: ${formatMoney(s.amount, main)}`)
                .join('; ')}
            />
          ) : (
            <ReportTable rows={report.expenses} name={name} main={main} withChange />
          )}
        </section>
      ) : null}
      {report.incomes.length > 0 ? (
        <section className="card" aria-labelledby="fin-report-incomes">
          <h2 id="fin-report-incomes" className="card-title">
            {t('finance.report.bySource')}
          </h2>
          <ReportTable rows={report.incomes} name={name} main={main} />
        </section>
      ) : null}
    </div>
  );
}

function ReportTable({
  rows,
  name,
  main,
  withChange = false,
}: {
  rows: readonly (CategoryTotal | ReportRow)[];
  name: (id: string) => string;
  main: Currency;
  withChange?: boolean;
}) {
  const { t } = useI18n();
  return (
    <table className="fin-table">
      <thead>
        <tr>
          <th scope="col">{t('finance.category')}</th>
          <th scope="col">{t('finance.amount')}</th>
          <th scope="col">{t('finance.report.share')}</th>
          {withChange ? <th scope="col">{t('finance.report.vsPrev')}</th> : null}
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => {
          const change = 'changePct' in r ? r.changePct : null;
          return (
            <tr key={r.category_id}>
              <th scope="row">{name(r.category_id)}</th>
              <td>{formatMoney(r.amount, main)}</td>
              <td>{pct(r.share)}</td>
              {withChange ? (
                <td>{change === null ? '—' : `${change > 0 ? '+' : ''}${change}%`}</td>
              ) : null}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
