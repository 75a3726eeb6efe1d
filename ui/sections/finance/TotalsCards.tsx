// "Доходы", "Расходы", "Остаток" in the main currency, and how many transactions had no rate.

import { formatMoney, type Currency, type MoneyTotals } from '@core/finance';
import { useT } from '../../i18n';

export function TotalsCards({ totals, main }: { totals: MoneyTotals; main: Currency }) {
  const t = useT();
  const cards = [
    ['income', t('finance.income'), totals.income],
    ['expense', t('finance.expense'), totals.expense],
    ['balance', t('finance.balance'), totals.balance],
  ] as const;
  return (
    <div className="fin-totals">
      <dl className="fin-totals-cards">
        {cards.map(([key, label, value]) => (
          <div key={key} className={`fin-total fin-total-${key}`} data-testid={`fin-total-${key}`}>
            <dt>{label}</dt>
            <dd className={value < 0 ? 'fin-negative' : undefined}>{formatMoney(value, main)}</dd>
          </div>
        ))}
      </dl>
      {totals.missingFx > 0 ? (
        <p className="muted fin-nofx">{t('finance.noFxCount', { n: totals.missingFx })}</p>
      ) : null}
    </div>
  );
}
