// Dated values of a target or average goal: the running sum or mean, a row to record one, and
// the list, newest first, with delete.

import { useState } from 'react';
import { formatDueDate } from '@core/format/date';
import { formatNumber } from '@core/format/number';
import { roundTo } from '@core/round';
import {
  checkGoalValue,
  defaultValueDate,
  valueSpan,
  type Goal,
  type GoalValueCode,
} from '@core/goals';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { GoalEntryError } from '../../data/goals-repository';
import { useI18n } from '../../i18n';
import { goalRepository } from '../../instances';
import { useGoalMutation, useGoalValues } from './goals-hooks';
import { showError } from './notify';

export function ValuesPanel({ goal, today, zone }: { goal: Goal; today: string; zone: string }) {
  const { t, language } = useI18n();
  const values = useGoalValues(goal.id);
  const span = valueSpan(goal, today, zone);
  const [date, setDate] = useState(() => defaultValueDate(span, today));
  const [value, setValue] = useState('');
  const [note, setNote] = useState('');
  const [code, setCode] = useState<GoalValueCode | null>(null);
  useUnsavedChanges(value.trim() !== '' || note.trim() !== '');
  const onError = (error: Error) => showError(errorText(error));
  const add = useGoalMutation((row: { date: string; value: number; note: string | null }) =>
    goalRepository.addValue(goal.id, row.date, row.value, row.note),
  );
  const remove = useGoalMutation((id: string) => goalRepository.removeValue(id));

  const list = values.data ?? [];
  const unit = goal.metric_unit ?? '';
  const target = goal.target_value === null ? '—' : formatNumber(goal.target_value);
  const sum = list.reduce((s, v) => s + Number(v.value), 0);
  const summary =
    goal.goal_type === 'target'
      ? t('goals.values.sum', { sum: formatNumber(roundTo(sum, 2)), target, unit })
      : t('goals.values.avg', {
          avg: list.length === 0 ? '—' : formatNumber(roundTo(sum / list.length, 1)),
          target,
          unit,
        });

  const message = (c: GoalValueCode) =>
    c === 'bad_number'
      ? t('goals.entry.badNumber')
      : c === 'bad_date'
        ? t('goals.errors.bad_date')
        : t('goals.entry.outOfSpan', {
            from: formatDueDate(span.from, language),
            to: formatDueDate(span.to, language),
          });

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    const checked = checkGoalValue({ date, value, note }, span);
    if (!checked.ok) {
      setCode(checked.code);
      return;
    }
    setCode(null);
    add.mutate(checked, {
      onSuccess: () => {
        setValue('');
        setNote('');
      },
      onError: (error) => {
        if (error instanceof GoalEntryError && error.code !== 'title_required') setCode(error.code);
        else onError(error);
      },
    });
  };

  return (
    <div className="goal-values">
      <p className="goal-values-summary">{summary.trim()}</p>
      <form className="goal-entry-row" onSubmit={submit} noValidate>
        <DateField
          label={t('goals.values.date')}
          value={date}
          onChange={(d) => {
            setDate(d);
            setCode(null);
          }}
          error={code === 'bad_date' || code === 'out_of_span' ? message(code) : null}
        />
        <FormField
          label={t('goals.values.value')}
          error={code === 'bad_number' ? message(code) : null}
        >
          {(control) => (
            <input
              {...control}
              inputMode="decimal"
              value={value}
              onChange={(e) => {
                setValue(e.target.value);
                setCode(null);
              }}
            />
          )}
        </FormField>
        <FormField label={t('goals.values.note')}>
          {(control) => (
            <input {...control} value={note} onChange={(e) => setNote(e.target.value)} />
          )}
        </FormField>
        <button type="submit" className="primary" disabled={value.trim() === '' || add.isPending}>
          {t('goals.values.add')}
        </button>
      </form>
      <ul className="goal-values-list">
        {list.map((v) => (
          <li key={v.id}>
            <span>{formatDueDate(v.date, language)}</span>
            <span className="goal-values-number">
              {formatNumber(Number(v.value))} {unit}
            </span>
            <span className="goal-values-note">{v.note ?? ''}</span>
            <button
              type="button"
              className="icon"
              aria-label={`${t('common.delete')}: ${formatDueDate(v.date, language)}, ${formatNumber(Number(v.value))}`}
              title={t('common.delete')}
              onClick={() => remove.mutate(v.id, { onError })}
            >
              ×
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
