// A journal's page: the entry form, the 30-day mood strip with count and streak, the searchable
// entries, and the journal's conversation with the assistant.

import { useId, useState } from 'react';
import { useParams } from 'react-router';
import { moodFace } from '@core/diary';
import {
  discussText,
  emptyNoteForm,
  journalFigures,
  noteForm,
  noteFromForm,
  type Journal,
  type JournalNote,
} from '@core/journals';
import { EmptyState } from '../../components/EmptyState';
import { Modal } from '../../components/Modal';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useI18n, type TranslationKey } from '../../i18n';
import { useEffectiveTimeZone } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { ChatCard, type ChatDraft } from '../support/ChatCard';
import { CrisisPanel } from '../support/CrisisPanel';
import { HelpNowBar } from '../support/SupportPage';
import { useAddNote, useJournals, useNotes, useRemoveNote, useUpdateNote } from './journals-hooks';
import { NoteForm } from './NoteForm';

export function noteDate(date: string, localeTag: string): string {
  const [y = 1970, m = 1, d = 1] = date.split('-').map(Number);
  const text = new Date(y, m - 1, d).toLocaleDateString(localeTag, {
    weekday: 'short',
    day: 'numeric',
    month: 'long',
  });
  return text.charAt(0).toUpperCase() + text.slice(1);
}

export function JournalPage() {
  const { id = '' } = useParams();
  const { t, builtinName } = useI18n();
  const journals = useJournals();
  const journal = journals.data?.find((j) => j.id === id);
  if (!journal) {
    return (
      <PageFrame picture="journal" title={t('journals.title')} motto={t('hero.journal')}>
        {journals.isSuccess ? <EmptyState title={t('journals.notFound')} /> : null}
      </PageFrame>
    );
  }
  const picture = journal.kind === 'custom' ? 'journal' : journal.kind;
  return (
    <PageFrame
      picture={picture}
      title={builtinName(journal.title)}
      motto={t(`hero.${picture}` as TranslationKey)}
    >
      <JournalBody key={journal.id} journal={journal} />
    </PageFrame>
  );
}

function JournalBody({ journal }: { journal: Journal }) {
  const { t, localeTag } = useI18n();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const formId = useId();
  const listId = useId();
  const [search, setSearch] = useState('');
  const [editing, setEditing] = useState<JournalNote | null>(null);
  const [editDirty, setEditDirty] = useState(false);
  const closeEdit = () => {
    setEditing(null);
    setEditDirty(false);
  };
  const [crisis, setCrisis] = useState(false);
  const [draft, setDraft] = useState<ChatDraft | null>(null);
  const all = useNotes(journal.id);
  const found = useNotes(journal.id, search);
  const add = useAddNote();
  const update = useUpdateNote();
  const remove = useRemoveNote();
  const figures = journalFigures(all.data ?? [], today);
  const kind = journal.kind;

  const saveNew = async (form: Parameters<typeof noteFromForm>[0]) => {
    const fields = noteFromForm(form, journal.id);
    if (!fields) return false;
    try {
      await add.mutateAsync(fields);
      showToast(t('journals.saved'));
      return true;
    } catch (e) {
      showError(errorText(e));
      return false;
    }
  };

  const saveEdit = async (form: Parameters<typeof noteFromForm>[0]) => {
    const fields = noteFromForm(form, journal.id);
    if (!fields || !editing) return false;
    const patch = {
      date: fields.date,
      title: fields.title,
      text: fields.text,
      mood: fields.mood,
      about: fields.about,
      tags: fields.tags,
    };
    try {
      await update.mutateAsync({ id: editing.id, patch });
      closeEdit();
      showToast(t('journals.saved'));
      return true;
    } catch (e) {
      showError(errorText(e));
      return false;
    }
  };

  const notes = found.data ?? [];
  return (
    <div className="jr-page">
      <HelpNowBar onHelp={() => setCrisis(true)} />
      <div className="jr-columns">
        <div className="jr-main">
          <section className="card" aria-labelledby={formId}>
            <h2 id={formId}>{t('journals.new')}</h2>
            <NoteForm
              kind={kind}
              initial={emptyNoteForm(today)}
              today={today}
              isNew
              busy={add.isPending}
              onSave={saveNew}
            />
          </section>
          <section className="card jr-figures" aria-label={t('journals.moodMonth')}>
            <h2>{t('journals.moodMonth')}</h2>
            <p>
              <span data-testid="journal-count">{t('journals.count', { n: figures.count })}</span>
              {' · '}
              <span data-testid="journal-streak">
                {t.plural('journals.streak', figures.streak)}
              </span>
            </p>
            <ul className="jr-strip">
              {figures.strip.map((c) => {
                const label = `${noteDate(c.date, localeTag)}${c.mood ? ` ${moodFace(c.mood)}` : ''}`;
                return (
                  <li
                    key={c.date}
                    className={c.color ? 'jr-cell' : 'jr-cell jr-cell-empty'}
                    style={c.color ? { background: c.color } : undefined}
                    title={label}
                    aria-label={label}
                  />
                );
              })}
            </ul>
          </section>
          <section className="card" aria-labelledby={listId}>
            <h2 id={listId} className="jr-list-title">
              {t('journals.entries')}
            </h2>
            <input
              type="search"
              name="search"
              className="jr-search"
              aria-label={t('journals.search')}
              placeholder={t('journals.search')}
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            {found.isSuccess && notes.length === 0 ? (
              <EmptyState
                className="jr-empty"
                title={t('journals.empty')}
                text={t('journals.emptyText')}
              />
            ) : (
              <ul className="jr-notes">
                {notes.map((n) => (
                  <li key={n.id} className="jr-note" data-testid="journal-note">
                    <div className="jr-note-head">
                      <span aria-hidden="true">{moodFace(n.mood) ?? ''}</span>
                      <span className="jr-note-date">
                        {noteDate(n.date, localeTag)}
                        {n.about ? ` · ${n.about}` : ''}
                      </span>
                      <span className="jr-note-actions">
                        <button
                          type="button"
                          onClick={() =>
                            setDraft({
                              text: t('journals.discussDraft', { text: discussText(n) }),
                              n: (draft?.n ?? 0) + 1,
                            })
                          }
                        >
                          {t('journals.discuss')}
                        </button>
                        <button type="button" onClick={() => setEditing(n)}>
                          {t('journals.edit')}
                        </button>
                        <button
                          type="button"
                          onClick={() =>
                            remove.mutate(n.id, {
                              onSuccess: () => showToast(t('journals.deleted')),
                              onError: (e) => showError(errorText(e)),
                            })
                          }
                        >
                          {t('journals.remove')}
                        </button>
                      </span>
                    </div>
                    {n.title ? <h3>{n.title}</h3> : null}
                    {n.text ? <p className="jr-note-text">{n.text}</p> : null}
                    {n.tags.length > 0 ? (
                      <div className="jr-note-tags">
                        {n.tags.map((tag) => (
                          <button
                            key={tag}
                            type="button"
                            className="link"
                            onClick={() => setSearch(tag)}
                          >
                            #{tag}
                          </button>
                        ))}
                      </div>
                    ) : null}
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
        <div className="jr-side">
          <ChatCard
            journal={{ id: journal.id, kind, title: journal.title }}
            title={t('journals.chatTitle')}
            hint={t(`journals.chatHint.${kind}`)}
            starters={[1, 2, 3].map((i) => t(`journals.prompts.${kind}.p${i}`))}
            draft={draft}
            onCrisis={() => setCrisis(true)}
          />
        </div>
      </div>
      {editing ? (
        <Modal title={t('journals.edit')} dirty={editDirty} onClose={closeEdit} closeButton>
          <NoteForm
            kind={kind}
            initial={noteForm(editing)}
            today={today}
            isNew={false}
            busy={update.isPending}
            onSave={saveEdit}
            onDirtyChange={setEditDirty}
          />
        </Modal>
      ) : null}
      {crisis ? <CrisisPanel onClose={() => setCrisis(false)} /> : null}
    </div>
  );
}
