// "Новый бизнес": a name and the currency, which stays with the business for good.

import { useState, type FormEvent } from 'react';
import { CURRENCIES, type Currency } from '@core/finance';
import { DEFAULT_BUSINESS_CURRENCY, type Business } from '@core/business';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation } from './business-hooks';

export function CreateBusinessDialog({
  onCreated,
  onClose,
}: {
  onCreated: (business: Business) => void;
  onClose: () => void;
}) {
  const t = useT();
  const [title, setTitle] = useState('');
  const [currency, setCurrency] = useState<Currency>(DEFAULT_BUSINESS_CURRENCY);
  const [error, setError] = useState<string | null>(null);
  const create = useBusinessMutation(
    (v: { title: string; currency: Currency }) => businessRepository.create(v.title, v.currency),
    {
      onSuccess: (business) => {
        showToast(t('business.created'));
        onCreated(business);
      },
      onError: (e) => showError(errorText(e)),
    },
  );

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!title.trim()) {
      setError(t('business.errors.title'));
      return;
    }
    create.mutate({ title, currency });
  };

  return (
    <Modal
      title={t('business.create')}
      onClose={create.isPending ? undefined : onClose}
      dirty={title.trim() !== ''}
      testId="biz-create"
    >
      <form className="biz-form" onSubmit={submit} noValidate>
        <FormField label={t('business.name')} error={error}>
          {(control) => (
            <input
              {...control}
              name="title"
              value={title}
              autoFocus
              onChange={(e) => {
                setTitle(e.target.value);
                setError(null);
              }}
            />
          )}
        </FormField>
        <SelectField
          label={t('business.currency')}
          name="currency"
          value={currency}
          options={CURRENCIES.map((c) => ({ value: c, label: c }))}
          onChange={setCurrency}
        />
        <div className="biz-actions">
          <button type="submit" className="primary" disabled={create.isPending}>
            {t('business.create')}
          </button>
          <button type="button" onClick={onClose} disabled={create.isPending}>
            {t('common.cancel')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
