// "Статьи": the business's own cost categories; archived ones stay for old records and can come
// back.

import { useState, type FormEvent } from 'react';
import type { Business, CostCategory } from '@core/business';
import { FormField } from '../../components/FormField';
import { showError } from '../../components/toasts';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { builtinName, useI18n } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation } from './business-hooks';

export function CategoriesTab({
  business,
  categories,
}: {
  business: Business;
  categories: readonly CostCategory[];
}) {
  const { t, language } = useI18n();
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  useUnsavedChanges(name.trim() !== '');
  const add = useBusinessMutation(() => businessRepository.addCategory(business.id, name), {
    onSuccess: () => setName(''),
    onError: (e) => showError(errorText(e)),
  });
  const archive = useBusinessMutation(
    (v: { id: string; archived: boolean }) =>
      businessRepository.setCategoryArchived(v.id, v.archived),
    { onError: (e) => showError(errorText(e)) },
  );
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!name.trim()) {
      setError(t('business.errors.category'));
      return;
    }
    add.mutate(undefined);
  };
  return (
    <div className="biz-tab">
      <form className="card biz-inline-form" onSubmit={submit} noValidate>
        <FormField label={t('business.newCategory')} error={error}>
          {(control) => (
            <input
              {...control}
              name="category"
              value={name}
              onChange={(e) => {
                setName(e.target.value);
                setError(null);
              }}
            />
          )}
        </FormField>
        <button type="submit" className="primary" disabled={add.isPending}>
          {t('business.add')}
        </button>
      </form>
      <ul className="card biz-categories" data-testid="biz-categories">
        {categories.map((c) => (
          <li key={c.id}>
            <span className={c.archived ? 'biz-archived' : undefined}>
              {builtinName(c.name, language)}
              {c.archived ? ` (${t('business.archived')})` : ''}
            </span>
            <button
              type="button"
              disabled={archive.isPending}
              onClick={() => archive.mutate({ id: c.id, archived: !c.archived })}
            >
              {c.archived ? t('business.restore') : t('business.archive')}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
