// "Записи месяца": kind, category and comment, the signed amount and its delete button.

import type { Business, BusinessRecord, CostCategory } from '@core/business';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation } from './business-hooks';
import { categoryText, signedMoney } from './labels';

export function MonthRecords({
  business,
  records,
  categories,
}: {
  business: Business;
  /** The month's records. */
  records: readonly BusinessRecord[];
  categories: readonly CostCategory[];
}) {
  const { t, language } = useI18n();
  const remove = useBusinessMutation((id: string) => businessRepository.removeRecord(id), {
    onError: (e) => showError(errorText(e)),
  });
  return (
    <section className="card" aria-labelledby="biz-records-title">
      <h2 id="biz-records-title" className="card-title">
        {t('business.records')}
      </h2>
      {records.length === 0 ? (
        <p className="muted">{t('business.noRecords')}</p>
      ) : (
        <ul className="biz-records" data-testid="biz-records">
          {records.map((r) => {
            const parts = [
              t(`business.${r.kind}`),
              r.kind === 'cost' ? categoryText(t, r.category_id, categories, language) : null,
              r.comment,
            ].filter(Boolean);
            return (
              <li key={r.id}>
                <span className="biz-record-text">{parts.join(' · ')}</span>
                <span className={r.kind === 'cost' ? 'biz-negative' : 'biz-positive'}>
                  {signedMoney(r.kind, r.amount_minor, business.currency)}
                </span>
                <button
                  type="button"
                  className="icon"
                  aria-label={t('business.deleteRecord')}
                  title={t('business.deleteRecord')}
                  disabled={remove.isPending}
                  onClick={() => remove.mutate(r.id)}
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
