// "Динамика": income and expense bars and the balance line of the twelve months ending with the
// current one, or the same as a table, newest first.

import { useCallback, useMemo, useState } from 'react';
import {
  addMonths,
  currencyDigits,
  formatMoney,
  monthlyDynamics,
  type Currency,
} from '@core/finance';
import { capitalizeFirst, formatMonthTitle } from '@core/format';
import type { ChartConfiguration } from 'chart.js';
import { useI18n } from '../../i18n';
import { FinanceChart, type ChartPalette } from './FinanceChart';
import { useMonthsTransactions, useToday, type FinanceBase } from './finance-hooks';

export function DynamicsTab({ base, main }: { base: FinanceBase; main: Currency }) {
  const { t, language } = useI18n();
  const month = useToday().slice(0, 7);
  const [view, setView] = useState<'chart' | 'table'>('chart');
  const tx = useMonthsTransactions(addMonths(month, -11), month);
  const months = useMemo(
    () => monthlyDynamics(tx.data ?? [], month, main, base.rates),
    [tx.data, month, main, base.rates],
  );
  const major = 10 ** currencyDigits(main);
  const build = useCallback(
    (p: ChartPalette): ChartConfiguration => {
      const label = (m: string) => capitalizeFirst(formatMonthTitle(m, language));
      return {
        type: 'bar',
        data: {
          labels: months.map((m) => label(m.month)),
          datasets: [
            {
              type: 'bar',
              label: t('finance.income'),
              data: months.map((m) => m.income / major),
              backgroundColor: p.series[2],
            },
            {
              type: 'bar',
              label: t('finance.expense'),
              data: months.map((m) => m.expense / major),
              backgroundColor: p.series[1],
            },
            {
              type: 'line',
              label: t('finance.balance'),
              data: months.map((m) => m.balance / major),
              borderColor: p.series[0],
              backgroundColor: p.series[0],
            },
          ],
        },
        options: {
          responsive: true,
          maintainAspectRatio: false,
          animation: false,
          scales: {
            x: { ticks: { color: p.muted }, grid: { color: p.grid } },
            y: { ticks: { color: p.muted }, grid: { color: p.grid } },
          },
          plugins: { legend: { labels: { color: p.fg } } },
        },
      };
    },
    [months, language, major, t],
  );
  const label = (m: string) => capitalizeFirst(formatMonthTitle(m, language));
  return (
    <div className="fin-tab">
      <section className="card" aria-labelledby="fin-dynamics-title">
        <header className="fin-card-head">
          <h2 id="fin-dynamics-title">
            {t('finance.dynamics.title')} · {main}
          </h2>
          <div className="segmented" role="group" aria-label={t('finance.dynamics.title')}>
            {(['chart', 'table'] as const).map((v) => (
              <button key={v} type="button" aria-pressed={view === v} onClick={() => setView(v)}>
                {t(`finance.report.${v}`)}
              </button>
            ))}
          </div>
        </header>
        {tx.isPending ? (
          <p className="muted">{t('common.loading')}</p>
        ) : view === 'chart' ? (
          <FinanceChart
            className="fin-bars"
            build={build}
            label={months
              .map(
                (m) =>
                  `${label(m.month)}: ${t('finance.income')} ${formatMoney(m.income, main)}, ${t('finance.expense')} ${formatMoney(m.expense, main)}`,
              )
              .join('; ')}
          />
        ) : (
          <table className="fin-table">
            <thead>
              <tr>
                <th scope="col">{t('finance.dynamics.month')}</th>
                <th scope="col">{t('finance.income')}</th>
                <th scope="col">{t('finance.expense')}</th>
                <th scope="col">{t('finance.balance')}</th>
              </tr>
            </thead>
            <tbody>
              {[...months].reverse().map((m) => (
                <tr key={m.month}>
                  <th scope="row">{label(m.month)}</th>
                  <td>{formatMoney(m.income, main)}</td>
                  <td>{formatMoney(m.expense, main)}</td>
                  <td className={m.balance < 0 ? 'fin-negative' : undefined}>
                    {formatMoney(m.balance, main)}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </div>
  );
}
