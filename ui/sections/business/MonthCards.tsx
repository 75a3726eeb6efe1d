// "Выручка", "Затраты", "Прибыль" and "Рентабельность" of a month, the first three with their
// change against the month before and, when that month has records, a year earlier.

import { formatChange, formatMargin, type Changes, type MonthView } from '@core/business';
import { formatMoney, type Currency } from '@core/finance';
import { useT } from '../../i18n';

export function MonthCards({ view, currency }: { view: MonthView; currency: Currency }) {
  const t = useT();
  const { summary, vsPrevious, vsYearAgo } = view;
  const cards: [keyof Changes, number][] = [
    ['revenue', summary.revenue],
    ['cost', summary.cost],
    ['profit', summary.profit],
  ];
  const tone = (key: keyof Changes, value: number) =>
    key !== 'profit' || value === 0 ? '' : value > 0 ? ' biz-positive' : ' biz-negative';
  return (
    <dl className="biz-cards">
      {cards.map(([key, value]) => (
        <div key={key} className="biz-card" data-testid={`biz-card-${key}`}>
          <dt>{t(`business.${key}`)}</dt>
          <dd className={`biz-card-value${tone(key, value)}`}>{formatMoney(value, currency)}</dd>
          <dd className="biz-card-change">
            {t('business.vsPrev', { v: formatChange(vsPrevious[key]) })}
          </dd>
          {vsYearAgo ? (
            <dd className="biz-card-change">
              {t('business.vsYear', { v: formatChange(vsYearAgo[key]) })}
            </dd>
          ) : null}
        </div>
      ))}
      <div className="biz-card" data-testid="biz-card-margin">
        <dt>{t('business.margin')}</dt>
        <dd className="biz-card-value">{formatMargin(summary.margin)}</dd>
      </div>
    </dl>
  );
}
