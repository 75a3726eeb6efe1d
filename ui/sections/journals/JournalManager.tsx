// "Дневники в меню": show or hide each journal, delete an own one with its entries (two steps),
// and create an own journal with its icon.

import { useId, useState } from 'react';
import {
  checkJournalTitle,
  DEFAULT_JOURNAL_ICON,
  isBuiltinJournal,
  JOURNAL_ICONS,
  JOURNAL_TITLE_MAX,
  type JournalIcon,
} from '@core/journals';
import { FormField } from '../../components/FormField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { SectionIcon } from '../../shell/icons';
import { journalIconPath } from '../../shell/journal-icons';
import { PageFrame } from '../../shell/PageFrame';
import {
  useCreateJournal,
  useJournals,
  useRemoveJournal,
  useSetJournalHidden,
} from './journals-hooks';

export function JournalManager() {
  const { t, builtinName } = useI18n();
  const listId = useId();
  const createId = useId();
  const journals = useJournals();
  const setHidden = useSetJournalHidden();
  const remove = useRemoveJournal();
  const create = useCreateJournal();
  const [confirming, setConfirming] = useState<string | null>(null);
  const [title, setTitle] = useState('');
  const [icon, setIcon] = useState<JournalIcon>(DEFAULT_JOURNAL_ICON);
  const checked = checkJournalTitle(title);

  return (
    <PageFrame picture="journal" title={t('journals.title')} motto={t('hero.journal')}>
      <div className="jr-manager">
        <section className="card" aria-labelledby={listId}>
          <h2 id={listId}>{t('journals.manager.title')}</h2>
          <p className="muted">{t('journals.manager.text')}</p>
          <ul className="jr-manager-list">
            {(journals.data ?? []).map((j) => {
              const name = builtinName(j.title);
              return (
                <li key={j.id} data-testid={`journal-row-${j.id}`}>
                  <SectionIcon path={journalIconPath(j.icon)} />
                  <span className={j.hidden ? 'jr-hidden' : undefined}>{name}</span>
                  <span className="jr-manager-actions">
                    <button
                      type="button"
                      aria-label={`${j.hidden ? t('journals.manager.show') : t('journals.manager.hide')}: ${name}`}
                      onClick={() =>
                        setHidden.mutate(
                          { id: j.id, hidden: !j.hidden },
                          { onError: (e) => showError(errorText(e)) },
                        )
                      }
                    >
                      {j.hidden ? t('journals.manager.show') : t('journals.manager.hide')}
                    </button>
                    {isBuiltinJournal(j) ? null : confirming === j.id ? (
                      <button
                        type="button"
                        className="danger"
                        onClick={() =>
                          remove.mutate(j.id, {
                            onError: (e) => showError(errorText(e)),
                            onSettled: () => setConfirming(null),
                          })
                        }
                      >
                        {t('journals.manager.remove')}
                      </button>
                    ) : (
                      <button
                        type="button"
                        className="sup-icon-btn"
                        aria-label={t('journals.manager.removeConfirm', { title: name })}
                        title={t('journals.manager.removeConfirm', { title: name })}
                        onClick={() => setConfirming(j.id)}
                      >
                        ×
                      </button>
                    )}
                  </span>
                </li>
              );
            })}
          </ul>
        </section>
        <section className="card" aria-labelledby={createId}>
          <h2 id={createId}>{t('journals.manager.create')}</h2>
          <form
            onSubmit={(e) => {
              e.preventDefault();
              if (!checked.ok || create.isPending) return;
              create.mutate(
                { title: checked.title, icon },
                {
                  onSuccess: () => {
                    setTitle('');
                    setIcon(DEFAULT_JOURNAL_ICON);
                    showToast(t('journals.manager.created'));
                  },
                  onError: (err) => showError(errorText(err)),
                },
              );
            }}
          >
            <FormField label={t('journals.manager.name')}>
              {(control) => (
                <input
                  {...control}
                  name="journal-title"
                  maxLength={JOURNAL_TITLE_MAX}
                  value={title}
                  onChange={(e) => setTitle(e.target.value)}
                />
              )}
            </FormField>
            <fieldset className="jr-icons">
              <legend>{t('journals.manager.icon')}</legend>
              {JOURNAL_ICONS.map((name) => (
                <label key={name} className="jr-icon-choice" title={t(`journals.icons.${name}`)}>
                  <input
                    type="radio"
                    name="journal-icon"
                    value={name}
                    checked={icon === name}
                    onChange={() => setIcon(name)}
                    aria-label={t(`journals.icons.${name}`)}
                  />
                  <SectionIcon path={journalIconPath(name)} />
                </label>
              ))}
            </fieldset>
            <div className="sup-actions">
              <button type="submit" className="primary" disabled={!checked.ok || create.isPending}>
                {t('journals.manager.createBtn')}
              </button>
            </div>
          </form>
        </section>
      </div>
    </PageFrame>
  );
}
