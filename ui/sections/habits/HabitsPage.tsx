// The habits page: the archive switch, "Новая привычка", one card per habit, the editor.

import { useCallback, useEffect, useId, useState } from 'react';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { PageFrame } from '../../shell/PageFrame';
import { EmptyState } from '../../components/EmptyState';
import { HabitCard } from './HabitCard';
import { HabitDialog } from './HabitDialog';
import { useHabits, useHabitsToday } from './habits-hooks';

/** The window event the shell raises on Ctrl+N. */
const CREATE_EVENT = 'ombrel:create';

/** The editor: closed, a new habit, or the habit with this id. */
type Editing = null | { id: string | null };

export function HabitsPage() {
  const t = useT();
  const archiveId = useId();
  const today = useHabitsToday();
  const [showArchived, setShowArchived] = useState(false);
  const habits = useHabits(today, showArchived);
  const [editing, setEditing] = useState<Editing>(null);
  // Stable, so a tick re-renders only the card it changed.
  const edit = useCallback((id: string) => setEditing({ id }), []);

  useEffect(() => {
    const open = () => setEditing({ id: null });
    window.addEventListener(CREATE_EVENT, open);
    return () => window.removeEventListener(CREATE_EVENT, open);
  }, []);

  const entries = habits.data ?? [];
  const edited = editing?.id ? entries.find((e) => e.habit.id === editing.id)?.habit : null;

  let body;
  if (habits.isPending) {
    body = <p className="hint">{t('common.loading')}</p>;
  } else if (habits.error) {
    body = (
      <p className="error" role="alert">
        {errorText(habits.error)}
      </p>
    );
  } else if (entries.length === 0) {
    body = (
      <EmptyState
        className="habits-empty"
        title={t('habits.empty')}
        text={t('habits.emptyText')}
        action={
          <button type="button" className="primary" onClick={() => setEditing({ id: null })}>
            {t('habits.add')}
          </button>
        }
      />
    );
  } else {
    body = (
      <ul className="habits-list">
        {entries.map((entry) => (
          <li key={entry.habit.id}>
            <HabitCard entry={entry} today={today} onEdit={edit} />
          </li>
        ))}
      </ul>
    );
  }

  return (
    <PageFrame picture="habits" title={t('habits.title')} motto={t('hero.habits')}>
      <div className="habits-page">
        <header className="habits-toolbar">
          <p className="habits-intro">{t('habits.text')}</p>
          <div className="habits-toolbar-actions">
            <label htmlFor={archiveId} className="habits-archive-switch">
              <input
                id={archiveId}
                type="checkbox"
                checked={showArchived}
                onChange={(e) => setShowArchived(e.target.checked)}
              />{' '}
              {t('habits.showArchived')}
            </label>
            <button type="button" className="primary" onClick={() => setEditing({ id: null })}>
              {t('habits.add')}
            </button>
          </div>
        </header>
        {body}
        {editing && (editing.id === null || edited) ? (
          <HabitDialog
            key={editing.id ?? 'new'}
            habit={edited ?? null}
            onClose={() => setEditing(null)}
          />
        ) : null}
      </div>
    </PageFrame>
  );
}
