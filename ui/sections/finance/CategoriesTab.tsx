// "Статьи": expenses and incomes side by side, each top-level category with its subcategories.

import { useState } from 'react';
import { categoryTree, type FinCategory, type FinKind } from '@core/finance';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { CategoryInUseError } from '../../data/finance-repository';
import { useI18n } from '../../i18n';
import { financeRepository } from '../../instances';
import { CategoryDeleteDialog } from './CategoryDeleteDialog';
import { CategoryDialog, type CategoryRequest } from './CategoryDialog';
import { useFinanceMutation } from './finance-hooks';

export function CategoriesTab({ categories }: { categories: FinCategory[] }) {
  const { t } = useI18n();
  const [request, setRequest] = useState<CategoryRequest | null>(null);
  const [inUse, setInUse] = useState<{ category: FinCategory; count: number } | null>(null);
  const archive = useFinanceMutation((v: { id: string; archived: boolean }) =>
    financeRepository.setCategoryArchived(v.id, v.archived),
  );
  const remove = useFinanceMutation((c: FinCategory) => financeRepository.deleteCategory(c.id));

  const onDelete = (category: FinCategory) =>
    remove.mutate(category, {
      onSuccess: () => showToast(t('finance.categories.deleted')),
      onError: (error) => {
        if (error instanceof CategoryInUseError && error.count > 0) {
          setInUse({ category, count: error.count });
        } else if (error instanceof CategoryInUseError) {
          showError(t('finance.categories.hasChildren'));
        } else showError(errorText(error));
      },
    });

  return (
    <div className="fin-categories">
      {(['expense', 'income'] as const).map((kind) => (
        <CategoryColumn
          key={kind}
          kind={kind}
          categories={categories}
          onAdd={(parentId) => setRequest({ kind, parentId })}
          onEdit={(category) => setRequest({ kind, category })}
          onArchive={(c) =>
            archive.mutate(
              { id: c.id, archived: !c.archived },
              { onError: (error) => showError(errorText(error)) },
            )
          }
          onDelete={onDelete}
        />
      ))}
      {request ? (
        <CategoryDialog
          request={request}
          categories={categories}
          onClose={() => setRequest(null)}
        />
      ) : null}
      {inUse ? (
        <CategoryDeleteDialog
          category={inUse.category}
          count={inUse.count}
          categories={categories}
          onClose={() => setInUse(null)}
        />
      ) : null}
    </div>
  );
}

function CategoryColumn({
  kind,
  categories,
  onAdd,
  onEdit,
  onArchive,
  onDelete,
}: {
  kind: FinKind;
  categories: FinCategory[];
  onAdd: (parentId: string | null) => void;
  onEdit: (c: FinCategory) => void;
  onArchive: (c: FinCategory) => void;
  onDelete: (c: FinCategory) => void;
}) {
  const { t, builtinName } = useI18n();
  const title = t(`finance.kinds.${kind}`);
  const row = (c: FinCategory, child: boolean) => {
    const name = builtinName(c.name);
    return (
      <li key={c.id} className={child ? 'fin-cat-row fin-cat-child' : 'fin-cat-row'}>
        <span
          className={c.color ? 'fin-dot' : 'fin-dot fin-dot-none'}
          style={c.color ? { background: c.color } : undefined}
          aria-hidden="true"
        />
        <span className={c.archived ? 'fin-cat-name fin-archived' : 'fin-cat-name'}>
          {name}
          {c.archived ? (
            <span className="fin-sr"> ({t('finance.categories.archived')})</span>
          ) : null}
        </span>
        <span className="fin-cat-actions">
          {!child && !c.archived ? (
            <button
              type="button"
              className="link"
              aria-label={`${t('finance.categories.addChild')}: ${name}`}
              onClick={() => onAdd(c.id)}
            >
              {t('finance.categories.addChild')}
            </button>
          ) : null}
          <button
            type="button"
            className="link"
            aria-label={`${t('finance.categories.rename')}: ${name}`}
            onClick={() => onEdit(c)}
          >
            {t('finance.categories.rename')}
          </button>
          <button
            type="button"
            className="link"
            aria-label={`${c.archived ? t('finance.categories.unarchive') : t('finance.categories.archive')}: ${name}`}
            onClick={() => onArchive(c)}
          >
            {c.archived ? t('finance.categories.unarchive') : t('finance.categories.archive')}
          </button>
          <button
            type="button"
            className="link fin-danger-link"
            aria-label={`${t('finance.categories.delete')}: ${name}`}
            onClick={() => onDelete(c)}
          >
            {t('finance.categories.delete')}
          </button>
        </span>
      </li>
    );
  };
  return (
    <section className="card fin-cat-column" aria-label={title}>
      <header className="fin-card-head">
        <h2>{title}</h2>
        <button type="button" onClick={() => onAdd(null)}>
          {t('finance.categories.add')}
        </button>
      </header>
      <ul className="fin-cat-list">
        {categoryTree(categories, kind).flatMap((node) => [
          row(node.category, false),
          ...node.children.map((c) => row(c, true)),
        ])}
      </ul>
    </section>
  );
}
