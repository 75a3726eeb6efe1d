// "О бизнесе": rename, the currency (fixed at creation), close or reopen, and the delete that
// asks once more with a red button.

import { useState, type FormEvent } from 'react';
import type { Business } from '@core/business';
import { FormField } from '../../components/FormField';
import { showError, showToast } from '../../components/toasts';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation } from './business-hooks';

export function AboutTab({ business, onDeleted }: { business: Business; onDeleted: () => void }) {
  const t = useT();
  const [title, setTitle] = useState(business.title);
  const [error, setError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const changed = title.trim() !== business.title;
  useUnsavedChanges(changed);
  const rename = useBusinessMutation(() => businessRepository.rename(business.id, title), {
    onSuccess: (b) => setTitle(b.title),
    onError: (e) => showError(errorText(e)),
  });
  const toggle = useBusinessMutation(
    () =>
      businessRepository.setStatus(business.id, business.status === 'active' ? 'closed' : 'active'),
    { onError: (e) => showError(errorText(e)) },
  );
  const remove = useBusinessMutation(() => businessRepository.remove(business.id), {
    onSuccess: () => {
      showToast(t('business.deleted'));
      onDeleted();
    },
    onError: (e) => showError(errorText(e)),
  });
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!title.trim()) {
      setError(t('business.errors.title'));
      return;
    }
    if (changed) rename.mutate(undefined);
  };
  return (
    <div className="biz-tab">
      <form className="card biz-inline-form" onSubmit={submit} noValidate>
        <FormField label={t('business.name')} error={error}>
          {(control) => (
            <input
              {...control}
              name="title"
              value={title}
              onChange={(e) => {
                setTitle(e.target.value);
                setError(null);
              }}
            />
          )}
        </FormField>
        <button type="submit" disabled={!changed || rename.isPending}>
          {t('business.rename')}
        </button>
      </form>
      <section className="card biz-about">
        <p data-testid="biz-currency">
          {t('business.currency')}: {business.currency}
        </p>
        <div className="biz-actions">
          <button
            type="button"
            disabled={toggle.isPending}
            onClick={() => toggle.mutate(undefined)}
          >
            {business.status === 'active' ? t('business.close') : t('business.reopen')}
          </button>
          {confirming ? (
            <button
              type="button"
              className="danger"
              disabled={remove.isPending}
              onClick={() => remove.mutate(undefined)}
            >
              {`${t('business.delete')}?`}
            </button>
          ) : (
            <button type="button" onClick={() => setConfirming(true)}>
              {t('business.delete')}
            </button>
          )}
        </div>
        {confirming ? (
          <p className="biz-delete-warning" role="alert">
            {t('business.deleteConfirm')}
          </p>
        ) : null}
      </section>
    </div>
  );
}
