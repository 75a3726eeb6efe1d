// "Правила статей" inside the import dialog: when a description contains the text, the category
// is used. Rules are tried in creation order, before the bank's category and the words.

import { useMemo, useState, type FormEvent } from 'react';
import type { FinCategory } from '@core/finance';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { recurringRepository } from '../../instances';
import { useFinanceMutation, useRules } from './finance-hooks';

export function RulesEditor({ categories }: { categories: FinCategory[] }) {
  const { t, builtinName } = useI18n();
  const rules = useRules();
  const [pattern, setPattern] = useState('');
  const [categoryId, setCategoryId] = useState('');
  const byId = useMemo(() => new Map(categories.map((c) => [c.id, c])), [categories]);
  const choices = categories.filter((c) => !c.archived && !c.deleted_at);
  const add = useFinanceMutation((v: { pattern: string; categoryId: string }) =>
    recurringRepository.addRule(v.pattern, v.categoryId),
  );
  const remove = useFinanceMutation((id: string) => recurringRepository.removeRule(id));
  const onError = (error: Error) => showError(errorText(error));
  const ready = pattern.trim() !== '' && categoryId !== '';

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!ready) return;
    add.mutate(
      { pattern, categoryId },
      {
        onSuccess: () => {
          setPattern('');
          setCategoryId('');
        },
        onError,
      },
    );
  };

  return (
    <section className="fin-rules" aria-labelledby="fin-rules-title">
      <h3 id="fin-rules-title">{t('finance.import.rules')}</h3>
      <p className="muted">{t('finance.import.rulesHint')}</p>
      {(rules.data ?? []).length > 0 ? (
        <ul className="fin-rule-list">
          {(rules.data ?? []).map((r) => {
            const c = byId.get(r.category_id);
            const text = `«${r.pattern}» → ${c ? builtinName(c.name) : '—'}`;
            return (
              <li key={r.id}>
                <span>{text}</span>
                <button
                  type="button"
                  className="link fin-danger-link"
                  aria-label={`${t('common.delete')}: ${text}`}
                  onClick={() => remove.mutate(r.id, { onError })}
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      ) : null}
      <form className="fin-rule-form" onSubmit={submit}>
        <input
          name="rulePattern"
          autoComplete="off"
          aria-label={t('finance.import.rulePattern')}
          placeholder={t('finance.import.rulePattern')}
          value={pattern}
          onChange={(e) => setPattern(e.target.value)}
        />
        <select
          name="ruleCategory"
          aria-label={t('finance.category')}
          value={categoryId}
          onChange={(e) => setCategoryId(e.target.value)}
        >
          <option value="">—</option>
          {choices.map((c) => (
            <option key={c.id} value={c.id}>
              {`${c.kind === 'income' ? '+' : '−'} ${builtinName(c.name)}`}
            </option>
          ))}
        </select>
        <button type="submit" disabled={!ready || add.isPending}>
          {t('finance.import.addRule')}
        </button>
      </form>
    </section>
  );
}
