// "Бюджеты": a month's limits per top-level expense category, their progress and state, the
// plan/actual/remaining card and "Как в прошлом месяце".

import { useMemo, useState } from 'react';
import {
  budgetView,
  formatMoney,
  parsePositiveAmount,
  type BudgetRow,
  type Currency,
} from '@core/finance';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { financeRepository } from '../../instances';
import {
  useBudgets,
  useFinanceMutation,
  useMonthsTransactions,
  useToday,
  type FinanceBase,
} from './finance-hooks';
import { MonthSwitcher } from './MonthSwitcher';

export function BudgetsTab({ base, main }: { base: FinanceBase; main: Currency }) {
  const { t } = useI18n();
  const [month, setMonth] = useState(useToday().slice(0, 7));
  const budgets = useBudgets(month);
  const tx = useMonthsTransactions(month, month);
  const view = useMemo(
    () =>
      budgetView(
        base.categories,
        budgets.data ?? [],
        (tx.data ?? []).filter((r) => r.kind === 'expense'),
        month,
        main,
        base.rates,
      ),
    [base, budgets.data, tx.data, month, main],
  );
  const copy = useFinanceMutation(() => financeRepository.copyPreviousBudgets(month));

  return (
    <div className="fin-tab">
      <div className="fin-budget-head">
        <MonthSwitcher month={month} onChange={setMonth} />
        <button
          type="button"
          disabled={copy.isPending}
          onClick={() =>
            copy.mutate(undefined, {
              onSuccess: (n) =>
                showToast(
                  n > 0 ? t('finance.budgets.copied', { n }) : t('finance.budgets.nothingToCopy'),
                ),
              onError: (error) => showError(errorText(error)),
            })
          }
        >
          {t('finance.budgets.copyPrev')}
        </button>
      </div>
      {view.card ? (
        <dl className="fin-totals-cards" data-testid="fin-budget-card">
          <div className="fin-total">
            <dt>{t('finance.budgets.plan')}</dt>
            <dd>{formatMoney(view.card.plan, main)}</dd>
          </div>
          <div className="fin-total">
            <dt>{t('finance.budgets.fact')}</dt>
            <dd>{formatMoney(view.card.fact, main)}</dd>
          </div>
          <div className="fin-total">
            <dt>{t('finance.budgets.left')}</dt>
            <dd className={view.card.left < 0 ? 'fin-negative' : undefined}>
              {formatMoney(view.card.left, main)}
            </dd>
          </div>
        </dl>
      ) : null}
      {budgets.isPending || tx.isPending ? <p className="muted">{t('common.loading')}</p> : null}
      <ul className="fin-budgets">
        {view.rows.map((row) => (
          <BudgetLine key={row.category.id} row={row} month={month} main={main} />
        ))}
      </ul>
    </div>
  );
}

function BudgetLine({ row, month, main }: { row: BudgetRow; month: string; main: Currency }) {
  const { t, builtinName } = useI18n();
  const [limit, setLimit] = useState('');
  const name = builtinName(row.category.name);
  const minor = parsePositiveAmount(limit, main);
  const set = useFinanceMutation((amount: number) =>
    financeRepository.setBudget({
      category_id: row.category.id,
      month,
      amount_minor: amount,
      currency: main,
    }),
  );
  const remove = useFinanceMutation(() => financeRepository.deleteBudget(row.category.id, month));
  const onError = (error: Error) => showError(errorText(error));
  const stateText =
    row.state === 'over'
      ? t('finance.budgets.stateOver')
      : row.state === 'warn'
        ? t('finance.budgets.stateWarn')
        : t('finance.budgets.stateOk');
  return (
    <li className={`fin-budget fin-budget-${row.state ?? 'none'}`} data-testid="fin-budget">
      <div className="fin-budget-top">
        <span className="fin-budget-name">{name}</span>
        <span className="fin-budget-sum">
          {formatMoney(row.spent, row.currency)}
          {row.budget ? ` / ${formatMoney(row.budget.amount_minor, row.budget.currency)}` : ''}
        </span>
      </div>
      {row.budget && row.pct !== null ? (
        <>
          <div
            className="fin-progress"
            role="progressbar"
            aria-label={name}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.min(100, Math.round(row.pct))}
          >
            <span style={{ width: `${Math.min(100, row.pct)}%` }} />
          </div>
          <p className="fin-budget-line">
            {row.left !== null && row.left > 0
              ? `${t('finance.budgets.leftShort', { sum: formatMoney(row.left, row.currency) })} · `
              : ''}
            {Math.round(row.pct)}% ·{' '}
            {row.state === 'ok' ? (
              stateText
            ) : (
              <strong className="fin-budget-state">{stateText}</strong>
            )}
          </p>
        </>
      ) : null}
      <form
        className="fin-budget-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (minor === null) return;
          set.mutate(minor, { onSuccess: () => setLimit(''), onError });
        }}
      >
        <input
          name="limit"
          inputMode="decimal"
          autoComplete="off"
          aria-label={`${t('finance.budgets.limit')}: ${name}`}
          placeholder={t('finance.budgets.none')}
          value={limit}
          onChange={(e) => setLimit(e.target.value)}
        />
        <button type="submit" disabled={minor === null || set.isPending}>
          {t('finance.budgets.set')}
        </button>
        {row.budget ? (
          <button
            type="button"
            disabled={remove.isPending}
            aria-label={`${t('finance.budgets.remove')}: ${name}`}
            onClick={() => remove.mutate(undefined, { onError })}
          >
            {t('finance.budgets.remove')}
          </button>
        ) : null}
      </form>
    </li>
  );
}
