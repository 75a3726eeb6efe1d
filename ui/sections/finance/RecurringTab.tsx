// "Регулярные": the monthly estimate, the due block and every item with its rhythm and next date.

import { useMemo, useState } from 'react';
import { formatMoney, monthlyEstimate, type Currency, type RecurringItem } from '@core/finance';
import { formatDueDate } from '@core/format';
import { EmptyState } from '../../components/EmptyState';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { recurringRepository } from '../../instances';
import { DueBlock } from './DueBlock';
import { useFinanceMutation, useRecurring, type FinanceBase } from './finance-hooks';
import { categoryText, signedMoney } from './labels';
import { RecurringDialog } from './RecurringDialog';

export function RecurringTab({ base, main }: { base: FinanceBase; main: Currency }) {
  const { t, language, builtinName } = useI18n();
  const items = useRecurring();
  const [editing, setEditing] = useState<RecurringItem | 'new' | null>(null);
  const byId = useMemo(() => new Map(base.categories.map((c) => [c.id, c])), [base.categories]);
  const remove = useFinanceMutation((id: string) => recurringRepository.remove(id));
  const list = items.data ?? [];
  const estimate = monthlyEstimate(list, main);

  return (
    <div className="fin-tab">
      <div className="fin-recurring-head">
        <p className="muted">
          {t('finance.recurring.text')}
          {estimate > 0
            ? ` ${t('finance.recurring.perMonth', { sum: formatMoney(estimate, main) })}`
            : ''}
        </p>
        <button type="button" className="primary" onClick={() => setEditing('new')}>
          {t('finance.recurring.add')}
        </button>
      </div>
      <DueBlock categories={base.categories} />
      {items.isPending ? (
        <p className="muted">{t('common.loading')}</p>
      ) : list.length === 0 ? (
        <EmptyState title={t('finance.recurring.empty')} text={t('finance.recurring.emptyText')} />
      ) : (
        <ul className="card fin-recurring-list">
          {list.map((item) => (
            <li key={item.id} className="fin-row">
              <span className="fin-row-text">
                <span className={item.active ? undefined : 'fin-archived'}>{item.title}</span>
                <span className="muted fin-second-line">
                  {categoryText(byId.get(item.category_id), byId, builtinName)} ·{' '}
                  {t(`finance.recurring.period.${item.period}`)} ·{' '}
                  {t('finance.recurring.next', { date: formatDueDate(item.next_date, language) })}
                  {item.remind_days !== null
                    ? ` · 🔔 ${t('finance.recurring.remindShort', { n: item.remind_days })}`
                    : ''}
                </span>
              </span>
              <span className="fin-row-amount">
                {signedMoney(item.kind, item.amount_minor, item.currency)}
              </span>
              <span className="fin-row-actions">
                <button
                  type="button"
                  className="link"
                  aria-label={`${t('common.edit')}: ${item.title}`}
                  onClick={() => setEditing(item)}
                >
                  {t('common.edit')}
                </button>
                <button
                  type="button"
                  className="link fin-danger-link"
                  aria-label={`${t('common.delete')}: ${item.title}`}
                  onClick={() =>
                    remove.mutate(item.id, { onError: (error) => showError(errorText(error)) })
                  }
                >
                  {t('common.delete')}
                </button>
              </span>
            </li>
          ))}
        </ul>
      )}
      {editing ? (
        <RecurringDialog
          item={editing === 'new' ? null : editing}
          categories={base.categories}
          main={main}
          onClose={() => setEditing(null)}
        />
      ) : null}
    </div>
  );
}
