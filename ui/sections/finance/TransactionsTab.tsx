// "Операции": the entry form, the due recurring payments, the filters, the totals in the main
// currency and the list grouped by day. A row can be dragged onto another day.

import { useMemo, useState, type DragEvent } from 'react';
import {
  addDays,
  convertMinor,
  expensesByDay,
  formatMoney,
  moneyTotals,
  monthFirstDay,
  monthLastDay,
  withSubcategories,
  type Currency,
  type FinKind,
} from '@core/finance';
import { formatShortWeekdayDate } from '@core/format';
import { DateField } from '../../components/DateField';
import { EmptyState } from '../../components/EmptyState';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { discardThen } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import type { FinTransaction, TransactionFilter } from '../../data/finance-repository';
import { useI18n } from '../../i18n';
import { financeRepository } from '../../instances';
import { DueBlock } from './DueBlock';
import { useFinanceMutation, useToday, useTransactions, type FinanceBase } from './finance-hooks';
import { categoryText, signedMoney } from './labels';
import { TotalsCards } from './TotalsCards';
import { TransactionForm } from './TransactionForm';

const DRAG_TYPE = 'application/x-ombrelune-transaction';

export function TransactionsTab({ base, main }: { base: FinanceBase; main: Currency }) {
  const { t, language, builtinName } = useI18n();
  const today = useToday();
  const month = today.slice(0, 7);
  const [from, setFrom] = useState(monthFirstDay(month));
  const [to, setTo] = useState(monthLastDay(month));
  const [kind, setKind] = useState<'' | FinKind>('');
  const [categoryId, setCategoryId] = useState('');
  const [search, setSearch] = useState('');
  const [editing, setEditing] = useState<FinTransaction | null>(null);
  const [editDirty, setEditDirty] = useState(false);
  const closeEdit = () => {
    setEditing(null);
    setEditDirty(false);
  };
  const [dragged, setDragged] = useState<FinTransaction | null>(null);

  const { categories, rates } = base;
  const byId = useMemo(() => new Map(categories.map((c) => [c.id, c])), [categories]);
  const filter: TransactionFilter = {
    from: from || undefined,
    to: to || undefined,
    kind: kind || undefined,
    categoryIds: categoryId ? withSubcategories(categories, categoryId) : undefined,
    search: search.trim() || undefined,
  };
  const list = useTransactions(filter);
  const rows = list.data ?? [];
  const totals = moneyTotals(rows, main, rates);
  const perDay = expensesByDay(rows, main, rates);
  const days = [...new Set(rows.map((r) => r.date))];

  const remove = useFinanceMutation((id: string) => financeRepository.deleteTransaction(id));
  const move = useFinanceMutation((v: { id: string; date: string }) =>
    financeRepository.updateTransaction(v.id, { date: v.date }),
  );

  const moveTo = (tx: FinTransaction, date: string) => {
    setDragged(null);
    if (tx.date === date) return;
    move.mutate(
      { id: tx.id, date },
      {
        onSuccess: () =>
          showToast(t('finance.movedTo', { date: formatShortWeekdayDate(date, language) })),
        onError: (error) => showError(errorText(error)),
      },
    );
  };
  const dropProps = (date: string) => ({
    onDragOver: (e: DragEvent) => {
      if (dragged) e.preventDefault();
    },
    onDrop: (e: DragEvent) => {
      e.preventDefault();
      if (dragged) moveTo(dragged, date);
    },
  });

  const filterCategories = categories
    .filter((c) => !c.deleted_at && (!kind || c.kind === kind))
    .map((c) => ({ value: c.id, label: categoryText(c, byId, builtinName) }));

  return (
    <div className="fin-tab">
      <TransactionForm categories={categories} main={main} />
      <DueBlock categories={categories} />
      <section className="fin-filters" aria-label={t('finance.filters.period')}>
        <DateField label={t('finance.filters.from')} name="from" value={from} onChange={setFrom} />
        <DateField label={t('finance.filters.to')} name="to" value={to} onChange={setTo} />
        <SelectField
          label={t('finance.filters.kind')}
          name="kind"
          value={kind}
          options={[
            { value: '', label: t('finance.kinds.all') },
            { value: 'expense', label: t('finance.kinds.expense') },
            { value: 'income', label: t('finance.kinds.income') },
          ]}
          onChange={(k) => {
            setKind(k);
            setCategoryId('');
          }}
        />
        <SelectField
          label={t('finance.filters.category')}
          name="filterCategory"
          value={categoryId}
          options={[{ value: '', label: t('finance.filters.allCategories') }, ...filterCategories]}
          onChange={setCategoryId}
        />
        <FormField label={t('finance.filters.search')} className="fin-search">
          {(control) => (
            <input
              {...control}
              type="search"
              name="search"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
          )}
        </FormField>
      </section>
      <TotalsCards totals={totals} main={main} />
      {list.error ? (
        <p className="error-text" role="alert">
          {errorText(list.error)}
        </p>
      ) : list.isPending ? (
        <p className="muted">{t('common.loading')}</p>
      ) : rows.length === 0 ? (
        <EmptyState title={t('finance.empty')} text={t('finance.emptyText')} />
      ) : (
        <div className="fin-days" data-testid="fin-list">
          {dragged ? (
            <div className="fin-drop-targets">
              {[-1, 1].map((d) => {
                const date = addDays(dragged.date, d);
                return (
                  <div key={d} className="fin-drop-target" {...dropProps(date)}>
                    {formatShortWeekdayDate(date, language)}
                  </div>
                );
              })}
            </div>
          ) : null}
          {days.map((date) => (
            <section key={date} className="fin-day" {...dropProps(date)}>
              <h2 className="fin-day-head">
                <span>{formatShortWeekdayDate(date, language)}</span>
                {perDay.get(date)?.expense ? (
                  <span className="muted">
                    −{formatMoney(perDay.get(date)?.expense ?? 0, main)}
                  </span>
                ) : null}
              </h2>
              <ul>
                {rows
                  .filter((r) => r.date === date)
                  .map((r) => {
                    const converted =
                      r.currency === main
                        ? null
                        : convertMinor(r.amount_minor, r.currency, main, r.date, rates);
                    const name = categoryText(byId.get(r.category_id), byId, builtinName);
                    return (
                      <li
                        key={r.id}
                        className="fin-row"
                        draggable
                        onDragStart={(e) => {
                          e.dataTransfer.setData(DRAG_TYPE, r.id);
                          setDragged(r);
                        }}
                        onDragEnd={() => setDragged(null)}
                      >
                        <span className="fin-row-text">
                          {name}
                          {r.comment ? <span className="muted"> · {r.comment}</span> : null}
                        </span>
                        <span className="fin-row-amount">
                          <span className={r.kind === 'income' ? 'fin-income' : undefined}>
                            {signedMoney(r.kind, r.amount_minor, r.currency)}
                          </span>
                          {r.currency === main ? null : (
                            <span className="muted fin-converted">
                              {converted === null
                                ? t('finance.noFx')
                                : `≈ ${formatMoney(converted, main)}`}
                            </span>
                          )}
                        </span>
                        <span className="fin-row-actions">
                          <button
                            type="button"
                            className="link"
                            aria-label={`${t('common.edit')}: ${name}`}
                            onClick={() => setEditing(r)}
                          >
                            {t('common.edit')}
                          </button>
                          <button
                            type="button"
                            className="link fin-danger-link"
                            aria-label={`${t('common.delete')}: ${name}`}
                            onClick={() =>
                              remove.mutate(r.id, {
                                onSuccess: () => showToast(t('finance.deleted')),
                                onError: (error) => showError(errorText(error)),
                              })
                            }
                          >
                            {t('common.delete')}
                          </button>
                        </span>
                      </li>
                    );
                  })}
              </ul>
            </section>
          ))}
        </div>
      )}
      {editing ? (
        <Modal closeButton title={t('finance.edit')} dirty={editDirty} onClose={closeEdit}>
          <TransactionForm
            categories={categories}
            main={main}
            editing={editing}
            onSaved={closeEdit}
            onCancel={() => discardThen(closeEdit)}
            onDirtyChange={setEditDirty}
          />
        </Modal>
      ) : null}
    </div>
  );
}
