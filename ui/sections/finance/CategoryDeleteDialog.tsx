// Deleting a category that has transactions: archive it, or move them to another category of
// the same kind and delete it (its budgets go with it).

import { useState } from 'react';
import { moveTargets, type FinCategory } from '@core/finance';
import { Modal } from '../../components/Modal';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { financeRepository } from '../../instances';
import { useFinanceMutation } from './finance-hooks';

export function CategoryDeleteDialog({
  category,
  count,
  categories,
  onClose,
}: {
  category: FinCategory;
  count: number;
  categories: FinCategory[];
  onClose: () => void;
}) {
  const { t, builtinName } = useI18n();
  const targets = moveTargets(categories, category.id);
  const [target, setTarget] = useState(targets[0]?.id ?? '');
  const archive = useFinanceMutation(() =>
    financeRepository.setCategoryArchived(category.id, true),
  );
  const move = useFinanceMutation((to: string) =>
    financeRepository.moveAndDeleteCategory(category.id, to),
  );
  const busy = archive.isPending || move.isPending;
  const done = { onSuccess: onClose, onError: (error: Error) => showError(errorText(error)) };
  return (
    <Modal
      closeButton
      title={t('finance.categories.inUseTitle', { n: count })}
      description={t('finance.categories.inUseText')}
      onClose={busy ? undefined : onClose}
    >
      <div className="fin-dialog-form">
        <SelectField
          label={t('finance.categories.moveTo')}
          name="target"
          value={target}
          options={targets.map((c) => ({ value: c.id, label: builtinName(c.name) }))}
          onChange={setTarget}
        />
        <div className="form-actions">
          <button type="button" disabled={busy} onClick={() => archive.mutate(undefined, done)}>
            {t('finance.categories.archive')}
          </button>
          <button
            type="button"
            className="danger"
            disabled={busy || !target}
            onClick={() =>
              move.mutate(target, {
                ...done,
                onSuccess: (n) => {
                  showToast(t('finance.categories.moved', { n }));
                  onClose();
                },
              })
            }
          >
            {t('finance.categories.moveAndDelete')}
          </button>
        </div>
      </div>
    </Modal>
  );
}
