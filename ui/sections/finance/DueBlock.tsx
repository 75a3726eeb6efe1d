// "Ждут подтверждения": active recurring items whose date has come, entered or skipped with one
// action each; several missed periods come back one at a time.

import { dueItems, type FinCategory } from '@core/finance';
import { formatDueDate } from '@core/format';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { recurringRepository } from '../../instances';
import { useFinanceMutation, useRecurring, useToday } from './finance-hooks';
import { signedMoney } from './labels';

export function DueBlock({ categories }: { categories: FinCategory[] }) {
  const { t, language } = useI18n();
  const today = useToday();
  const items = useRecurring();
  const confirm = useFinanceMutation((id: string) => recurringRepository.confirm(id));
  const skip = useFinanceMutation((id: string) => recurringRepository.skip(id));
  const due = dueItems(items.data ?? [], today);
  if (due.length === 0 || categories.length === 0) return null;
  const busy = confirm.isPending || skip.isPending;
  return (
    <section className="card fin-due" aria-labelledby="fin-due-title" data-testid="fin-due">
      <h2 id="fin-due-title" className="card-title">
        {t('finance.recurring.due')}
      </h2>
      <ul>
        {due.map((item) => (
          <li key={item.id} className="fin-row">
            <span className="fin-row-text">
              {item.title} · {formatDueDate(item.next_date, language)}
            </span>
            <span className="fin-row-amount">
              {signedMoney(item.kind, item.amount_minor, item.currency)}
            </span>
            <span className="fin-row-actions">
              <button
                type="button"
                className="primary"
                disabled={busy}
                aria-label={`${t('finance.recurring.confirm')}: ${item.title}`}
                onClick={() =>
                  confirm.mutate(item.id, {
                    onSuccess: () => showToast(t('finance.recurring.confirmed')),
                    onError: (error) => showError(errorText(error)),
                  })
                }
              >
                {t('finance.recurring.confirm')}
              </button>
              <button
                type="button"
                disabled={busy}
                aria-label={`${t('finance.recurring.skip')}: ${item.title}`}
                onClick={() =>
                  skip.mutate(item.id, { onError: (error) => showError(errorText(error)) })
                }
              >
                {t('finance.recurring.skip')}
              </button>
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
