// The entry form: on top of "Операции" for new transactions, and inside "Изменить операцию".
// Enter saves; a new entry keeps kind, currency, category and date and returns to the amount.

import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { useChangedFromStart, useUnsavedChanges } from '../../components/unsaved';
import {
  categoryChoices,
  CURRENCIES,
  minorToInput,
  type Currency,
  type FinCategory,
  type FinKind,
} from '@core/finance';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import type { FinTransaction } from '../../data/finance-repository';
import { useI18n } from '../../i18n';
import { financeRepository } from '../../instances';
import { useFinanceMutation, useRecentCategories, useToday } from './finance-hooks';
import { NewCategoryDialog } from './NewCategoryDialog';
import { categoryText, checkAmount } from './labels';

/** The window event the shell raises on Ctrl+N. */
export const CREATE_EVENT = 'ombrel:create';

interface Values {
  kind: FinKind;
  amount: string;
  /** Null: the main currency, followed until the user picks another one. */
  currency: Currency | null;
  category_id: string;
  date: string;
  comment: string;
}

export function TransactionForm({
  categories,
  main,
  editing,
  onSaved,
  onCancel,
  onDirtyChange,
}: {
  categories: FinCategory[];
  main: Currency;
  /** The transaction being edited; a new one otherwise. */
  editing?: FinTransaction;
  onSaved?: () => void;
  onCancel?: () => void;
  /** Told whenever the form starts or stops holding unsaved input. */
  onDirtyChange?: (dirty: boolean) => void;
}) {
  const { t, builtinName } = useI18n();
  const today = useToday();
  const amountRef = useRef<HTMLInputElement>(null);
  const [values, setValues] = useState<Values>(() =>
    editing
      ? {
          kind: editing.kind,
          amount: minorToInput(editing.amount_minor, editing.currency),
          currency: editing.currency,
          category_id: editing.category_id,
          date: editing.date,
          comment: editing.comment ?? '',
        }
      : { kind: 'expense', amount: '', currency: null, category_id: '', date: today, comment: '' },
  );
  // A new entry counts as typed once it has an amount or a comment; an edit once anything moved.
  const dirty = useChangedFromStart(
    editing ? values : { amount: values.amount.trim(), comment: values.comment.trim() },
  );
  useUnsavedChanges(dirty);
  useEffect(() => onDirtyChange?.(dirty), [dirty, onDirtyChange]);
  const [errors, setErrors] = useState<{ amount?: string; category?: string }>({});
  const [newCategory, setNewCategory] = useState(false);
  const recent = useRecentCategories(values.kind);
  const byId = useMemo(() => new Map(categories.map((c) => [c.id, c])), [categories]);
  const choices = categoryChoices(categories, values.kind, recent.data ?? [], (c) =>
    categoryText(c, byId, builtinName),
  );

  useEffect(() => {
    if (editing) return;
    const focus = () => amountRef.current?.focus();
    window.addEventListener(CREATE_EVENT, focus);
    return () => window.removeEventListener(CREATE_EVENT, focus);
  }, [editing]);

  const save = useFinanceMutation(
    async (v: Values & { currency: Currency; amount_minor: number }) => {
      const fields = {
        kind: v.kind,
        amount_minor: v.amount_minor,
        currency: v.currency,
        category_id: v.category_id,
        date: v.date,
        comment: v.comment.trim() || null,
      };
      if (editing) await financeRepository.updateTransaction(editing.id, fields);
      else {
        const [account] = await financeRepository.listAccounts();
        await financeRepository.addTransaction({ ...fields, account_id: account?.id ?? null });
      }
      return v.kind === 'expense'
        ? financeRepository.budgetCheckAfterSave(v.category_id, v.date).catch(() => null)
        : null;
    },
  );

  const currency = values.currency ?? main;
  const set = <K extends keyof Values>(key: K, value: Values[K]) =>
    setValues((v) => ({ ...v, [key]: value }));

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const amount = checkAmount(t, values.amount, currency);
    const category = byId.get(values.category_id);
    const categoryOk = category && category.kind === values.kind && !category.deleted_at;
    setErrors({
      amount: amount.error ?? undefined,
      category: categoryOk ? undefined : t('finance.noCategory'),
    });
    if (amount.minor === null || !categoryOk || !values.date) return;
    save.mutate(
      { ...values, currency, amount_minor: amount.minor },
      {
        onSuccess: (notice) => {
          if (editing) showToast(t('finance.recurring.saved'));
          else {
            showToast(t('finance.added'));
            setValues((v) => ({ ...v, amount: '', comment: '' }));
            amountRef.current?.focus();
          }
          if (notice && category) {
            const params = { name: builtinName(category.name), pct: notice.pct };
            if (notice.state === 'over') showError(t('finance.budgets.over', params));
            else showToast(t('finance.budgets.warn', params));
          }
          onSaved?.();
        },
        onError: (error) => showError(errorText(error)),
      },
    );
  };

  return (
    <>
      <form
        className={editing ? 'fin-form fin-form-dialog' : 'fin-form card'}
        onSubmit={submit}
        noValidate
        aria-label={editing ? undefined : t('finance.tabs.list')}
        data-testid={editing ? 'fin-edit-form' : 'fin-entry-form'}
      >
        <div className="segmented fin-kind" role="group" aria-label={t('finance.filters.kind')}>
          {(['expense', 'income'] as const).map((k) => (
            <button
              key={k}
              type="button"
              aria-pressed={values.kind === k}
              onClick={() =>
                setValues((v) => (v.kind === k ? v : { ...v, kind: k, category_id: '' }))
              }
            >
              {t(`finance.kind.${k}`)}
            </button>
          ))}
        </div>
        <div className="fin-form-fields">
          <FormField label={t('finance.amount')} error={errors.amount} className="fin-amount">
            {(control) => (
              <input
                {...control}
                ref={amountRef}
                name="amount"
                inputMode="decimal"
                autoComplete="off"
                value={values.amount}
                onChange={(e) => set('amount', e.target.value)}
              />
            )}
          </FormField>
          <FormField label={t('finance.currency')}>
            {(control) => (
              <select
                {...control}
                name="currency"
                value={currency}
                onChange={(e) => set('currency', e.target.value as Currency)}
              >
                {CURRENCIES.map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
              </select>
            )}
          </FormField>
          <FormField label={t('finance.category')} error={errors.category} className="fin-category">
            {(control) => (
              <div className="fin-category-row">
                <select
                  {...control}
                  name="category"
                  value={values.category_id}
                  onChange={(e) => set('category_id', e.target.value)}
                >
                  <option value="">—</option>
                  {choices.map(({ category, recent: isRecent }) => (
                    <option key={category.id} value={category.id}>
                      {(isRecent ? '★ ' : '') + categoryText(category, byId, builtinName)}
                    </option>
                  ))}
                </select>
                <button
                  type="button"
                  className="icon"
                  aria-label={
                    values.kind === 'expense'
                      ? t('finance.categories.newExpense')
                      : t('finance.categories.newIncome')
                  }
                  title={t('finance.categories.add')}
                  onClick={() => setNewCategory(true)}
                >
                  +
                </button>
              </div>
            )}
          </FormField>
          <DateField
            label={t('finance.date')}
            name="date"
            value={values.date}
            onChange={(d) => set('date', d)}
          />
          <FormField label={t('finance.comment')} className="fin-comment">
            {(control) => (
              <input
                {...control}
                name="comment"
                autoComplete="off"
                value={values.comment}
                onChange={(e) => set('comment', e.target.value)}
              />
            )}
          </FormField>
        </div>
        <div className="fin-form-actions">
          {onCancel ? (
            <button type="button" onClick={onCancel}>
              {t('common.cancel')}
            </button>
          ) : null}
          <button type="submit" className="primary" disabled={save.isPending}>
            {t('finance.save')}
          </button>
          {editing ? null : <span className="muted fin-save-hint">{t('finance.saveHint')}</span>}
        </div>
      </form>
      {newCategory ? (
        <NewCategoryDialog
          kind={values.kind}
          onClose={() => setNewCategory(false)}
          onCreated={(c) => {
            setNewCategory(false);
            set('category_id', c.id);
          }}
        />
      ) : null}
    </>
  );
}
