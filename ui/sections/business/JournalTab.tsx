// "Дневник": a note is written dated today; the notes newest first, each with its delete.

import { useState, type FormEvent } from 'react';
import type { Business, BusinessJournalEntry } from '@core/business';
import { formatDueDate } from '@core/format';
import { FormField } from '../../components/FormField';
import { showError } from '../../components/toasts';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation, useToday } from './business-hooks';

export function JournalTab({
  business,
  entries,
}: {
  business: Business;
  entries: readonly BusinessJournalEntry[];
}) {
  const { t, language } = useI18n();
  const today = useToday();
  const [text, setText] = useState('');
  useUnsavedChanges(text.trim() !== '');
  const add = useBusinessMutation(() => businessRepository.addJournal(business.id, today, text), {
    onSuccess: () => setText(''),
    onError: (e) => showError(errorText(e)),
  });
  const remove = useBusinessMutation((id: string) => businessRepository.removeJournal(id), {
    onError: (e) => showError(errorText(e)),
  });
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (text.trim()) add.mutate(undefined);
  };
  return (
    <div className="biz-tab">
      <form className="card biz-journal-form" onSubmit={submit}>
        <FormField label={t('business.tabs.journal')}>
          {(control) => (
            <textarea
              {...control}
              name="journal"
              rows={3}
              placeholder={t('business.journalPlaceholder')}
              value={text}
              onChange={(e) => setText(e.target.value)}
            />
          )}
        </FormField>
        <button type="submit" className="primary" disabled={!text.trim() || add.isPending}>
          {t('business.journalSave')}
        </button>
      </form>
      {entries.length === 0 ? (
        <p className="muted">{t('business.journalEmpty')}</p>
      ) : (
        <ul className="biz-journal" data-testid="biz-journal">
          {entries.map((entry) => (
            <li key={entry.id} className="card">
              <time dateTime={entry.date} className="muted">
                {formatDueDate(entry.date, language)}
              </time>
              <p>{entry.text}</p>
              <button
                type="button"
                className="icon"
                aria-label={t('business.deleteRecord')}
                title={t('business.deleteRecord')}
                disabled={remove.isPending}
                onClick={() => remove.mutate(entry.id)}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
