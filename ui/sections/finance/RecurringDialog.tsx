// The recurring item editor: "Сохранить" stays disabled until there is a title, an amount above
// 0 and a category.

import { useMemo, useState, type FormEvent } from 'react';
import {
  activeCategoriesOf,
  CURRENCIES,
  minorToInput,
  parsePositiveAmount,
  RECURRING_PERIODS,
  REMIND_DAYS_MAX,
  type Currency,
  type FinCategory,
  type FinKind,
  type RecurringItem,
  type RecurringPeriod,
} from '@core/finance';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { recurringRepository } from '../../instances';
import { useFinanceMutation, useToday } from './finance-hooks';
import { categoryText } from './labels';

export function RecurringDialog({
  item,
  categories,
  main,
  onClose,
}: {
  item: RecurringItem | null;
  categories: FinCategory[];
  main: Currency;
  onClose: () => void;
}) {
  const { t, builtinName } = useI18n();
  const today = useToday();
  const [title, setTitle] = useState(item?.title ?? '');
  const [kind, setKind] = useState<FinKind>(item?.kind ?? 'expense');
  const [categoryId, setCategoryId] = useState(item?.category_id ?? '');
  const [currency, setCurrency] = useState<Currency>(item?.currency ?? main);
  const [amount, setAmount] = useState(item ? minorToInput(item.amount_minor, item.currency) : '');
  const [period, setPeriod] = useState<RecurringPeriod>(item?.period ?? 'monthly');
  const [anchor, setAnchor] = useState(item?.anchor_date ?? today);
  const [remind, setRemind] = useState(item ? item.remind_days !== null : true);
  const [remindDays, setRemindDays] = useState(String(item?.remind_days ?? 1));
  const [active, setActive] = useState(item?.active ?? true);
  const dirty = useChangedFromStart([
    title,
    kind,
    categoryId,
    currency,
    amount,
    period,
    anchor,
    remind,
    remindDays,
    active,
  ]);
  const byId = useMemo(() => new Map(categories.map((c) => [c.id, c])), [categories]);
  const choices = activeCategoriesOf(categories, kind);
  const minor = parsePositiveAmount(amount, currency);
  const days = Math.min(REMIND_DAYS_MAX, Math.max(0, Math.trunc(Number(remindDays) || 0)));
  const ready = title.trim() !== '' && minor !== null && categoryId !== '' && anchor !== '';

  const save = useFinanceMutation(async () => {
    const input = {
      kind,
      title,
      amount_minor: minor as number,
      currency,
      category_id: categoryId,
      period,
      anchor_date: anchor,
      remind_days: remind ? days : null,
      active,
    };
    if (item) await recurringRepository.save(item.id, input, today);
    else await recurringRepository.create(input, today);
  });

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!ready) return;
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
      title={item ? item.title : t('finance.recurring.add')}
      onClose={save.isPending ? undefined : onClose}
    >
      <form className="fin-dialog-form fin-recurring-form" onSubmit={submit} noValidate>
        <FormField label={t('finance.recurring.title')}>
          {(control) => (
            <input
              {...control}
              name="title"
              autoComplete="off"
              placeholder={t('finance.recurring.titlePh')}
              value={title}
              onChange={(e) => setTitle(e.target.value)}
            />
          )}
        </FormField>
        <SelectField
          label={t('finance.recurring.kindLabel')}
          name="kind"
          value={kind}
          options={(['expense', 'income'] as const).map((k) => ({
            value: k,
            label: t(`finance.kind.${k}`),
          }))}
          onChange={(k) => {
            setKind(k);
            setCategoryId('');
          }}
        />
        <SelectField
          label={t('finance.category')}
          name="category"
          value={categoryId}
          options={[
            { value: '', label: '—' },
            ...choices.map((c) => ({ value: c.id, label: categoryText(c, byId, builtinName) })),
          ]}
          onChange={setCategoryId}
        />
        <div className="fin-pair">
          <FormField label={t('finance.amount')}>
            {(control) => (
              <input
                {...control}
                name="amount"
                inputMode="decimal"
                autoComplete="off"
                value={amount}
                onChange={(e) => setAmount(e.target.value)}
              />
            )}
          </FormField>
          <SelectField
            label={t('finance.currency')}
            name="currency"
            value={currency}
            options={CURRENCIES.map((c) => ({ value: c, label: c }))}
            onChange={setCurrency}
          />
        </div>
        <SelectField
          label={t('finance.recurring.periodLabel')}
          name="period"
          value={period}
          options={RECURRING_PERIODS.map((p) => ({
            value: p,
            label: t(`finance.recurring.period.${p}`),
          }))}
          onChange={setPeriod}
        />
        <DateField
          label={t('finance.recurring.anchor')}
          name="anchor"
          value={anchor}
          onChange={setAnchor}
          hint={t('finance.recurring.anchorHint')}
        />
        <div className="fin-pair fin-remind">
          <label className="row">
            <input
              type="checkbox"
              name="remind"
              checked={remind}
              onChange={(e) => setRemind(e.target.checked)}
            />
            {t('finance.recurring.remind')}
          </label>
          {remind ? (
            <label className="row">
              <input
                type="number"
                name="remindDays"
                min={0}
                max={REMIND_DAYS_MAX}
                value={remindDays}
                onChange={(e) => setRemindDays(e.target.value)}
              />
              {t('finance.recurring.remindDays')}
            </label>
          ) : null}
        </div>
        {item ? (
          <label className="row">
            <input
              type="checkbox"
              name="active"
              checked={active}
              onChange={(e) => setActive(e.target.checked)}
            />
            {t('finance.recurring.active')}
          </label>
        ) : null}
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={!ready || save.isPending}>
            {t('finance.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
