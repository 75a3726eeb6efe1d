// The Today card "Деньги": today's and the month's expenses and the month's balance in the main
// currency.

import { formatMoney, monthFirstDay, monthLastDay, todayMoney } from '@core/finance';
import { useT } from '../../i18n';
import { useFinanceBase, useMainCurrency, useToday, useTransactions } from './finance-hooks';

export function MoneyCard() {
  const t = useT();
  const main = useMainCurrency();
  const today = useToday();
  const month = today.slice(0, 7);
  const base = useFinanceBase(main);
  const tx = useTransactions({ from: monthFirstDay(month), to: monthLastDay(month) });
  const money = base.data && tx.data ? todayMoney(tx.data, today, main, base.data.rates) : null;
  return (
    <section className="card fin-money-card" aria-labelledby="fin-money-title">
      <h2 id="fin-money-title" className="card-title">
        {t('finance.widget.title')}
      </h2>
      {!money ? (
        <p className="muted">{t('common.loading')}</p>
      ) : !money.any ? (
        <p className="muted">{t('finance.widget.empty')}</p>
      ) : (
        <ul className="fin-money-lines">
          <li>{t('finance.widget.today', { v: formatMoney(money.spentToday, main) })}</li>
          <li>{t('finance.widget.month', { v: formatMoney(money.month.expense, main) })}</li>
          <li>{t('finance.widget.balance', { v: formatMoney(money.month.balance, main) })}</li>
        </ul>
      )}
    </section>
  );
}
