// "Все бизнесы": every business's records in the main currency at mid-month rates — the month's
// cards, a row per business and the twelve months.

import { useEffect, useMemo } from 'react';
import {
  combinedMonthRows,
  combineRecords,
  monthView,
  twelveMonths,
  type Business,
} from '@core/business';
import { formatMoney } from '@core/finance';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { useCombined, useMainCurrency, useRatesDownload } from './business-hooks';
import { MonthCards } from './MonthCards';
import { MonthSwitcher } from './MonthSwitcher';
import { TwelveMonths } from './TwelveMonths';

export function CombinedView({
  businesses,
  month,
  onMonth,
}: {
  businesses: readonly Business[];
  month: string;
  onMonth: (month: string) => void;
}) {
  const t = useT();
  const main = useMainCurrency();
  const combined = useCombined();
  const downloadRates = useRatesDownload();
  useEffect(() => {
    void downloadRates();
    // Once per opening of the combined view.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const figures = useMemo(() => {
    if (!combined.data) return null;
    const { records, missingRate } = combineRecords(
      combined.data.records,
      businesses,
      main,
      combined.data.rates,
    );
    return {
      missingRate,
      view: monthView(records, month),
      rows: combinedMonthRows(records, businesses, month),
      months: twelveMonths(records, month),
    };
  }, [combined.data, businesses, main, month]);
  const titleOf = new Map(businesses.map((b) => [b.id, b.title]));

  return (
    <div className="biz-tab" data-testid="biz-combined">
      <MonthSwitcher month={month} onChange={onMonth} />
      {combined.error ? (
        <p className="error-text" role="alert">
          {t('business.loadError')}: {errorText(combined.error)}
        </p>
      ) : !figures ? (
        <p className="muted">{t('common.loading')}</p>
      ) : (
        <>
          <p className="muted" data-testid="biz-combined-hint">
            {t('business.allHint', { cur: main })}
            {figures.missingRate ? ` ${t('business.noRate')}.` : ''}
          </p>
          <MonthCards view={figures.view} currency={main} />
          <section className="card">
            <table className="biz-table">
              <thead>
                <tr>
                  <th scope="col">{t('business.title')}</th>
                  <th scope="col">{t('business.revenue')}</th>
                  <th scope="col">{t('business.cost')}</th>
                  <th scope="col">{t('business.profit')}</th>
                </tr>
              </thead>
              <tbody>
                {figures.rows.map((row) => (
                  <tr key={row.businessId}>
                    <th scope="row">{titleOf.get(row.businessId)}</th>
                    <td>{formatMoney(row.revenue, main)}</td>
                    <td>{formatMoney(row.cost, main)}</td>
                    <td className={row.profit < 0 ? 'biz-negative' : undefined}>
                      {formatMoney(row.profit, main)}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </section>
          <TwelveMonths months={figures.months} currency={main} />
        </>
      )}
    </div>
  );
}
