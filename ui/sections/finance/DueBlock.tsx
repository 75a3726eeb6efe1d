// "Ждут подтверждения": active recurring items whose date has come, entered (with another amount
// when it differed this time) or skipped with one action each; several missed periods come back
// one at a time.

import { useState } from 'react';
import { dueItems, minorToInput, type FinCategory, type RecurringItem } from '@core/finance';
import { formatDueDate } from '@core/format';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { recurringRepository } from '../../instances';
import { useFinanceMutation, useRecurring, useToday } from './finance-hooks';
import { checkAmount } from './labels';

export function DueBlock({ categories }: { categories: FinCategory[] }) {
  const { t } = useI18n();
  const today = useToday();
  const items = useRecurring();
  const due = dueItems(items.data ?? [], today);
  if (due.length === 0 || categories.length === 0) return null;
  return (
    <section className="card fin-due" aria-labelledby="fin-due-title" data-testid="fin-due">
      <h2 id="fin-due-title" className="card-title">
        {t('finance.recurring.due')}
      </h2>
      <ul>
        {due.map((item) => (
          <DueRow key={`${item.id}:${item.next_date}`} item={item} />
        ))}
      </ul>
    </section>
  );
}

function DueRow({ item }: { item: RecurringItem }) {
  const { t, language } = useI18n();
  const [amount, setAmount] = useState(minorToInput(item.amount_minor, item.currency));
  const onError = (error: Error) => showError(errorText(error));
  const confirm = useFinanceMutation(
    (minor: number) => recurringRepository.confirm(item.id, minor),
    { onSuccess: () => showToast(t('finance.recurring.confirmed')), onError },
  );
  const skip = useFinanceMutation(() => recurringRepository.skip(item.id), { onError });
  const busy = confirm.isPending || skip.isPending;
  const onConfirm = () => {
    const checked = checkAmount(t, amount, item.currency);
    if (checked.minor === null) {
      showError(checked.error);
      return;
    }
    confirm.mutate(checked.minor);
  };
  return (
    <li className="fin-row">
      <span className="fin-row-text">
        {item.title} · {formatDueDate(item.next_date, language)}
      </span>
      <span className="fin-row-amount">
        <span className="row">
          {item.kind === 'income' ? '+' : '−'}
          <input
            className="fin-due-amount"
            name="dueAmount"
            inputMode="decimal"
            autoComplete="off"
            aria-label={`${t('finance.amount')}, ${item.currency}: ${item.title}`}
            value={amount}
            onChange={(e) => setAmount(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') onConfirm();
            }}
          />
          {item.currency}
        </span>
      </span>
      <span className="fin-row-actions">
        <button
          type="button"
          className="primary"
          disabled={busy}
          aria-label={`${t('finance.recurring.confirm')}: ${item.title}`}
          onClick={onConfirm}
        >
          {t('finance.recurring.confirm')}
        </button>
        <button
          type="button"
          disabled={busy}
          aria-label={`${t('finance.recurring.skip')}: ${item.title}`}
          onClick={() => skip.mutate(undefined)}
        >
          {t('finance.recurring.skip')}
        </button>
      </span>
    </li>
  );
}
