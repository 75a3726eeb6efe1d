// "Затраты по статьям": one bar per category of the month's costs, largest first, its length
// being the category's share.

import { costBars, type CostCategory, type MonthSummary } from '@core/business';
import { formatMoney, type Currency } from '@core/finance';
import { useI18n } from '../../i18n';
import { categoryText } from './labels';

export function CostBars({
  summary,
  categories,
  currency,
}: {
  summary: MonthSummary;
  categories: readonly CostCategory[];
  currency: Currency;
}) {
  const { t, language } = useI18n();
  const bars = costBars(summary, categories);
  if (bars.length === 0) return null;
  return (
    <section className="card" aria-labelledby="biz-bars-title">
      <h2 id="biz-bars-title" className="card-title">
        {t('business.costsByCategory')}
      </h2>
      <ul className="biz-bars">
        {bars.map((bar) => (
          <li key={bar.categoryId ?? ''}>
            <span className="biz-bar-name">
              {categoryText(t, bar.categoryId, categories, language)}
            </span>
            <span className="biz-bar-track" aria-hidden="true">
              <span className="biz-bar-fill" style={{ width: `${Math.round(bar.share * 100)}%` }} />
            </span>
            <span className="biz-bar-sum">{formatMoney(bar.amount, currency)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
