// "Врачи": "Добавить визит", the visit files, and the visits newest first with what was filled.

import { useState } from 'react';
import { formatDueDate } from '@core/format/date';
import { errorText } from '../../data/errors';
import type { VisitEntry } from '../../data/health-medical-repository';
import { useI18n } from '../../i18n';
import { FilesCard } from './FilesCard';
import { useVisits } from './medical-hooks';
import { VisitDialog } from './VisitDialog';

const LINES = ['reason', 'conclusion', 'recommendations'] as const;

export function VisitsTab({ today }: { today: string }) {
  const { t, language } = useI18n();
  const visits = useVisits();
  const [editing, setEditing] = useState<VisitEntry | 'new' | null>(null);
  const list = visits.data ?? [];

  return (
    <div className="med-tab" data-testid="visit-tab">
      <div className="med-toolbar">
        <span className="health-spacer" />
        <button type="button" className="primary" onClick={() => setEditing('new')}>
          {t('health.visits.add')}
        </button>
      </div>
      <FilesCard owner="visit" today={today} />
      {visits.isError ? (
        <p className="error-text" role="alert">
          {errorText(visits.error)}
        </p>
      ) : visits.isSuccess && list.length === 0 ? (
        <p className="health-muted">{t('health.visits.empty')}</p>
      ) : (
        <ul className="med-visits">
          {list.map((v) => (
            <li key={v.id} className="health-card med-visit" data-testid="visit-item">
              <div className="health-card-head">
                <h2>
                  {[v.doctor, formatDueDate(v.date, language), v.clinic]
                    .filter(Boolean)
                    .join(' · ')}
                </h2>
                <button
                  type="button"
                  className="link"
                  aria-label={`${t('common.edit')}: ${v.doctor}`}
                  onClick={() => setEditing(v)}
                >
                  {t('common.edit')}
                </button>
              </div>
              {LINES.map((key) =>
                v[key] ? (
                  <p key={key}>
                    <strong>{t(`health.visits.${key}`)}</strong>: {v[key]}
                  </p>
                ) : null,
              )}
              {v.next_date ? (
                <p>{t('health.visits.next', { date: formatDueDate(v.next_date, language) })}</p>
              ) : null}
            </li>
          ))}
        </ul>
      )}
      {editing ? (
        <VisitDialog
          visit={editing === 'new' ? undefined : editing}
          today={today}
          onClose={() => setEditing(null)}
        />
      ) : null}
    </div>
  );
}
