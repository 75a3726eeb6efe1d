// "Добавить статью" / "Изменить": name, parent (hidden for a category with subcategories) and
// colour.

import { useState, type FormEvent } from 'react';
import { CATEGORY_COLORS, parentChoices, type FinCategory, type FinKind } from '@core/finance';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { financeRepository } from '../../instances';
import { useFinanceMutation } from './finance-hooks';

export interface CategoryRequest {
  kind: FinKind;
  /** The category being changed; a new one otherwise. */
  category?: FinCategory;
  /** The parent a new subcategory starts under. */
  parentId?: string | null;
}

export function CategoryDialog({
  request,
  categories,
  onClose,
}: {
  request: CategoryRequest;
  categories: FinCategory[];
  onClose: () => void;
}) {
  const { t, builtinName } = useI18n();
  const editing = request.category;
  const [name, setName] = useState(editing ? builtinName(editing.name) : '');
  const [parent, setParent] = useState(editing?.parent_id ?? request.parentId ?? '');
  const [color, setColor] = useState(editing?.color ?? '');
  const dirty = useChangedFromStart([name, parent, color]);
  const hasChildren =
    editing !== undefined && categories.some((c) => c.parent_id === editing.id && !c.deleted_at);
  const parents = parentChoices(categories, request.kind, editing?.id ?? null);

  const save = useFinanceMutation(async () => {
    const fields = {
      // A built-in name shown translated and left alone stays stored in Russian.
      name: editing && name === builtinName(editing.name) ? editing.name : name,
      parent_id: hasChildren ? (editing?.parent_id ?? null) : parent || null,
      color: color || null,
    };
    if (editing) await financeRepository.updateCategory(editing.id, fields);
    else await financeRepository.createCategory({ kind: request.kind, ...fields });
  });

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!name.trim()) return;
    save.mutate(undefined, {
      onSuccess: () => {
        showToast(t('finance.recurring.saved'));
        onClose();
      },
      onError: (error) => showError(errorText(error)),
    });
  };

  return (
    <Modal
      dirty={dirty}
      closeButton
      title={editing ? t('finance.categories.rename') : t('finance.categories.add')}
      onClose={save.isPending ? undefined : onClose}
    >
      <form className="fin-dialog-form" onSubmit={submit} noValidate>
        <FormField label={t('finance.categories.name')}>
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
        {hasChildren ? null : (
          <SelectField
            label={t('finance.categories.parent')}
            name="parent"
            value={parent}
            options={[
              { value: '', label: t('finance.categories.noParent') },
              ...parents.map((c) => ({ value: c.id, label: builtinName(c.name) })),
            ]}
            onChange={setParent}
          />
        )}
        <fieldset className="fin-colors">
          <legend>{t('finance.categories.color')}</legend>
          {['', ...CATEGORY_COLORS].map((c) => (
            <label key={c || 'none'} className="fin-color-choice">
              <input
                type="radio"
                name="color"
                value={c}
                checked={color === c}
                onChange={() => setColor(c)}
              />
              <span
                className={c ? 'fin-dot' : 'fin-dot fin-dot-none'}
                style={c ? { background: c } : undefined}
              />
              <span className="fin-sr">{c || '—'}</span>
            </label>
          ))}
        </fieldset>
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={!name.trim() || save.isPending}>
            {t('finance.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
