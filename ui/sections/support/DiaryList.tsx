// The latest 200 entries grouped by date, newest first; entries are only ever deleted here.

import { useId } from 'react';
import { groupEntriesByDate, isFromBot, moodFace, type DiaryEntry } from '@core/diary';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { useDeleteDiaryEntry, useDiaryEntries } from './support-hooks';

function dateHeading(date: string, localeTag: string): string {
  const [y = 1970, m = 1, d = 1] = date.split('-').map(Number);
  const text = new Date(y, m - 1, d).toLocaleDateString(localeTag, {
    weekday: 'long',
    day: 'numeric',
    month: 'long',
  });
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function Entry({ entry }: { entry: DiaryEntry }) {
  const { t, builtinName } = useI18n();
  const remove = useDeleteDiaryEntry();
  const face = moodFace(entry.mood);
  return (
    <li className="sup-item" data-testid="diary-entry">
      {face ? (
        <span
          className="sup-item-face"
          role="img"
          aria-label={t('support.moodValue', { v: entry.mood ?? 0 })}
        >
          {face}
        </span>
      ) : (
        <span className="sup-item-face" aria-hidden="true" />
      )}
      <div className="sup-item-body">
        {entry.text ? <p className="sup-item-text">{entry.text}</p> : null}
        {entry.emotions.length > 0 || entry.tags.length > 0 || isFromBot(entry) ? (
          <p className="sup-item-meta">
            {entry.emotions.map((w) => builtinName(w)).join(', ')}
            {entry.tags.map((w) => (
              <span key={w} className="sup-item-tag">
                #{builtinName(w)}
              </span>
            ))}
            {isFromBot(entry) ? <span className="muted"> · {t('support.fromBot')}</span> : null}
          </p>
        ) : null}
      </div>
      <button
        type="button"
        className="sup-icon-btn"
        aria-label={t('support.deleteEntry')}
        title={t('support.deleteEntry')}
        disabled={remove.isPending}
        onClick={() => remove.mutate(entry.id, { onError: (e) => showError(errorText(e)) })}
      >
        ×
      </button>
    </li>
  );
}

export function DiaryList() {
  const { t, localeTag } = useI18n();
  const headingId = useId();
  const entries = useDiaryEntries();
  const groups = groupEntriesByDate(entries.data ?? []);
  return (
    <section className="card sup-list" aria-labelledby={headingId}>
      <h2 id={headingId}>{t('support.entries')}</h2>
      {entries.error ? (
        <p className="error-text" role="alert">
          {errorText(entries.error)}
        </p>
      ) : entries.isSuccess && groups.length === 0 ? (
        <p className="muted" data-testid="diary-empty">
          {t('support.empty')}
        </p>
      ) : (
        groups.map((g) => (
          <div key={g.date} className="sup-day">
            <h3>{dateHeading(g.date, localeTag)}</h3>
            <ul>
              {g.entries.map((e) => (
                <Entry key={e.id} entry={e} />
              ))}
            </ul>
          </div>
        ))
      )}
    </section>
  );
}
