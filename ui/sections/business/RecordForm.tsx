// The month's entry form: revenue or a cost with its category, the sum in the business currency
// and a comment. A failed save keeps what was typed.

import { useState, type FormEvent } from 'react';
import type { Business, CostCategory, RecordKind } from '@core/business';
import { FormField } from '../../components/FormField';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation } from './business-hooks';
import { categoryText, typedAmount } from './labels';

export function RecordForm({
  business,
  categories,
  month,
}: {
  business: Business;
  categories: readonly CostCategory[];
  month: string;
}) {
  const { t, language } = useI18n();
  const live = categories.filter((c) => !c.archived);
  const [kind, setKind] = useState<RecordKind>('revenue');
  const [amount, setAmount] = useState('');
  const [categoryId, setCategoryId] = useState('');
  const [comment, setComment] = useState('');
  const [error, setError] = useState<string | null>(null);
  useUnsavedChanges(amount.trim() !== '' || comment.trim() !== '');
  // The chosen category while it is still offered, else the first one.
  const category = live.some((c) => c.id === categoryId) ? categoryId : (live[0]?.id ?? '');

  const add = useBusinessMutation(
    (v: { amount_minor: number }) =>
      businessRepository.addRecord(business.id, {
        month,
        kind,
        amount_minor: v.amount_minor,
        category_id: kind === 'cost' ? category || null : null,
        comment,
      }),
    {
      onSuccess: () => {
        setAmount('');
        setComment('');
        showToast(t('business.added'));
      },
      onError: (e) => showError(errorText(e)),
    },
  );

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const minor = typedAmount(amount, business.currency);
    if (minor === null) {
      setError(t('business.invalidAmount'));
      return;
    }
    add.mutate({ amount_minor: minor });
  };

  return (
    <form className="biz-record-form" onSubmit={submit} noValidate data-testid="biz-record-form">
      <SelectField
        label={t('business.kind')}
        name="kind"
        value={kind}
        options={[
          { value: 'revenue', label: t('business.revenue') },
          { value: 'cost', label: t('business.cost') },
        ]}
        onChange={setKind}
      />
      <FormField label={`${t('business.amount')}, ${business.currency}`} error={error}>
        {(control) => (
          <input
            {...control}
            name="amount"
            inputMode="decimal"
            autoComplete="off"
            value={amount}
            onChange={(e) => {
              setAmount(e.target.value);
              setError(null);
            }}
          />
        )}
      </FormField>
      {kind === 'cost' ? (
        <SelectField
          label={t('business.category')}
          name="category"
          value={category}
          options={live.map((c) => ({
            value: c.id,
            label: categoryText(t, c.id, categories, language),
          }))}
          onChange={setCategoryId}
        />
      ) : null}
      <FormField label={t('business.comment')} className="biz-record-comment">
        {(control) => (
          <input
            {...control}
            name="comment"
            value={comment}
            onChange={(e) => setComment(e.target.value)}
          />
        )}
      </FormField>
      <button
        type="submit"
        className="primary biz-record-add"
        disabled={amount.trim() === '' || add.isPending}
      >
        {t('business.add')}
      </button>
    </form>
  );
}
