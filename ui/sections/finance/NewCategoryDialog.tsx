// The entry form's "+": a new top-level category of the form's kind, selected once made.

import { useState, type FormEvent } from 'react';
import type { FinCategory, FinKind } from '@core/finance';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { financeRepository } from '../../instances';
import { useFinanceMutation } from './finance-hooks';

export function NewCategoryDialog({
  kind,
  onClose,
  onCreated,
}: {
  kind: FinKind;
  onClose: () => void;
  onCreated: (category: FinCategory) => void;
}) {
  const t = useT();
  const [name, setName] = useState('');
  const dirty = useChangedFromStart(name.trim());
  const create = useFinanceMutation((n: string) =>
    financeRepository.createCategory({ kind, name: n }),
  );
  const submit = (e: FormEvent) => {
    e.preventDefault();
    e.stopPropagation();
    if (!name.trim()) return;
    create.mutate(name, { onSuccess: onCreated, onError: (error) => showError(errorText(error)) });
  };
  return (
    <Modal
      dirty={dirty}
      closeButton
      title={
        kind === 'expense' ? t('finance.categories.newExpense') : t('finance.categories.newIncome')
      }
      onClose={create.isPending ? undefined : onClose}
    >
      <form className="fin-dialog-form" onSubmit={submit} noValidate>
        <FormField label={t('finance.categories.name')} hint={t('finance.categories.manageHint')}>
          {(control) => (
            <input
              {...control}
              name="name"
              autoComplete="off"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          )}
        </FormField>
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={!name.trim() || create.isPending}>
            {t('finance.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
