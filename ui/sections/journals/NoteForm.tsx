// A journal entry's form: new (with the question of the day) or edited in a dialog.

import { useEffect, useState } from 'react';
import {
  answerJournalPrompt,
  appendTag,
  canSaveNote,
  journalPromptNumber,
  suggestedTags,
  type JournalKind,
  type NoteForm as NoteFormValues,
} from '@core/journals';
import type { Mood } from '@core/diary';
import { DateField } from '../../components/DateField';
import { useChangedFromStart, useUnsavedChanges } from '../../components/unsaved';
import { FormField } from '../../components/FormField';
import { useT } from '../../i18n';
import { MoodPicker } from '../support/MoodPicker';

export function NoteForm({
  kind,
  initial,
  today,
  isNew,
  busy,
  onSave,
  onDirtyChange,
}: {
  kind: JournalKind;
  initial: NoteFormValues;
  today: string;
  isNew: boolean;
  busy: boolean;
  /** Resolves true when saved (a new form then clears, keeping the date). */
  onSave: (form: NoteFormValues) => Promise<boolean>;
  /** Told whenever the form starts or stops holding unsaved input. */
  onDirtyChange?: (dirty: boolean) => void;
}) {
  const t = useT();
  const [form, setForm] = useState<NoteFormValues>(initial);
  const [steps, setSteps] = useState(0);
  // A new form's date alone is not typed input: the form keeps it after a save.
  const dirty = useChangedFromStart(isNew ? { ...form, date: '' } : form);
  useUnsavedChanges(dirty);
  useEffect(() => onDirtyChange?.(dirty), [dirty, onDirtyChange]);
  const set = <K extends keyof NoteFormValues>(key: K, value: NoteFormValues[K]) =>
    setForm((f) => ({ ...f, [key]: value }));
  const question = t(`journals.prompts.${kind}.p${journalPromptNumber(today, steps)}`);
  const suggestions = suggestedTags(t(`journals.suggest.${kind}`), form.tags);

  return (
    <form
      className="jr-form"
      onSubmit={(e) => {
        e.preventDefault();
        if (!canSaveNote(form) || busy) return;
        void onSave(form).then((saved) => {
          if (saved && isNew) setForm({ ...initial, date: form.date });
        });
      }}
    >
      {isNew ? (
        <div className="jr-prompt">
          <span className="jr-prompt-label">{t('journals.promptLabel')}</span>
          <span data-testid="journal-prompt">{question}</span>
          <div className="jr-prompt-actions">
            <button
              type="button"
              onClick={() => set('text', answerJournalPrompt(form.text, question))}
            >
              {t('journals.usePrompt')}
            </button>
            <button type="button" onClick={() => setSteps(steps + 1)}>
              {t('journals.anotherPrompt')}
            </button>
          </div>
        </div>
      ) : null}
      <MoodPicker
        value={form.mood}
        onChange={(m: Mood | null) => set('mood', m)}
        label={t('journals.mood')}
      />
      <div className="jr-row">
        <DateField
          label={t('journals.date')}
          name="date"
          value={form.date}
          onChange={(v) => set('date', v || today)}
        />
        <FormField label={t(`journals.about.${kind}`)}>
          {(control) => (
            <input
              {...control}
              name="about"
              value={form.about}
              onChange={(e) => set('about', e.target.value)}
            />
          )}
        </FormField>
      </div>
      <FormField label={t('journals.titleField')}>
        {(control) => (
          <input
            {...control}
            name="title"
            value={form.title}
            onChange={(e) => set('title', e.target.value)}
          />
        )}
      </FormField>
      <FormField label={t('journals.text')}>
        {(control) => (
          <textarea
            {...control}
            name="text"
            rows={4}
            placeholder={t('journals.textPh')}
            value={form.text}
            onChange={(e) => set('text', e.target.value)}
          />
        )}
      </FormField>
      <FormField label={t('journals.tags')} hint={t('journals.tagsHint')}>
        {(control) => (
          <input
            {...control}
            name="tags"
            value={form.tags}
            onChange={(e) => set('tags', e.target.value)}
          />
        )}
      </FormField>
      {suggestions.length > 0 ? (
        <div className="jr-suggest">
          {suggestions.map((tag) => (
            <button
              key={tag}
              type="button"
              className="sup-chip"
              onClick={() => set('tags', appendTag(form.tags, tag))}
            >
              + {tag}
            </button>
          ))}
        </div>
      ) : null}
      <div className="sup-actions">
        <button type="submit" className="primary" disabled={!canSaveNote(form) || busy}>
          {t('journals.save')}
        </button>
      </div>
    </form>
  );
}
