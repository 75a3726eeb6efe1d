// The twelve months ending with the shown one as a chart or as a table, newest first.

import { useState } from 'react';
import { formatMargin, type MonthSummary } from '@core/business';
import { formatMoney, type Currency } from '@core/finance';
import { capitalizeFirst, formatMonthTitle } from '@core/format';
import { useI18n } from '../../i18n';
import { BusinessChart } from './BusinessChart';

export function TwelveMonths({
  months,
  currency,
}: {
  months: readonly MonthSummary[];
  currency: Currency;
}) {
  const { t, language } = useI18n();
  const [view, setView] = useState<'chart' | 'table'>('chart');
  const label = (m: string) => capitalizeFirst(formatMonthTitle(m, language));
  return (
    <section className="card" aria-labelledby="biz-twelve-title">
      <header className="biz-card-head">
        <h2 id="biz-twelve-title">
          {t('business.chartTitle')} · {currency}
        </h2>
        <div className="segmented" role="group" aria-label={t('business.chartTitle')}>
          {(['chart', 'table'] as const).map((v) => (
            <button key={v} type="button" aria-pressed={view === v} onClick={() => setView(v)}>
              {t(`business.${v}`)}
            </button>
          ))}
        </div>
      </header>
      {view === 'chart' ? (
        <BusinessChart months={months} currency={currency} />
      ) : (
        <table className="biz-table">
          <thead>
            <tr>
              <th scope="col">{t('business.month')}</th>
              <th scope="col">{t('business.revenue')}</th>
              <th scope="col">{t('business.cost')}</th>
              <th scope="col">{t('business.profit')}</th>
              <th scope="col">{t('business.margin')}</th>
            </tr>
          </thead>
          <tbody>
            {[...months].reverse().map((m) => (
              <tr key={m.month}>
                <th scope="row">{label(m.month)}</th>
                <td>{formatMoney(m.revenue, currency)}</td>
                <td>{formatMoney(m.cost, currency)}</td>
                <td className={m.profit < 0 ? 'biz-negative' : undefined}>
                  {formatMoney(m.profit, currency)}
                </td>
                <td>{formatMargin(m.margin)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
