// "Лекарства": today's pillbox, then "Мои лекарства" with their times, rhythm and course period
// (ended courses dimmed), and the reminder that the doctor sets the scheme.

import { useState } from 'react';
import { formatDueDate } from '@core/format/date';
import { courseEnded } from '@core/health/medical';
import { errorText } from '../../data/errors';
import type { MedicineEntry } from '../../data/health-medical-repository';
import { useI18n } from '../../i18n';
import { useMedsDay } from './medical-hooks';
import { MedicineDialog } from './MedicineDialog';
import { PillboxCard } from './PillboxCard';

export function MedsTab({ today }: { today: string }) {
  const { t, language } = useI18n();
  const meds = useMedsDay(today);
  const [editing, setEditing] = useState<MedicineEntry | 'new' | null>(null);
  const list = meds.data?.medicines ?? [];

  const period = (m: MedicineEntry) =>
    t('health.meds.period', {
      from: formatDueDate(m.start_date, language),
      to: m.end_date ? formatDueDate(m.end_date, language) : t('health.meds.noEnd'),
    });

  return (
    <div className="med-tab" data-testid="med-tab">
      <PillboxCard date={today} today={today} headingLevel={2} />
      <section className="health-card" aria-labelledby="med-list-title">
        <header className="health-card-head">
          <h2 id="med-list-title">{t('health.meds.list')}</h2>
          <button type="button" className="primary" onClick={() => setEditing('new')}>
            {t('health.meds.add')}
          </button>
        </header>
        {meds.isError ? (
          <p className="error-text" role="alert">
            {errorText(meds.error)}
          </p>
        ) : meds.isSuccess && list.length === 0 ? (
          <p className="health-muted">{t('health.meds.empty')}</p>
        ) : (
          <ul className="med-list">
            {list.map((m) => {
              const ended = courseEnded(m, today);
              return (
                <li key={m.id} className={ended ? 'med-item med-ended' : 'med-item'}>
                  <div className="med-item-main">
                    <strong>{m.name}</strong>
                    {m.dose ? <span> · {m.dose}</span> : null}
                    <div className="health-muted">
                      {[
                        m.times.join(', '),
                        m.every_days > 1 ? t('health.meds.every', { n: m.every_days }) : null,
                        period(m),
                      ]
                        .filter(Boolean)
                        .join(' · ')}
                      {ended ? ` · ${t('health.meds.finished')}` : ''}
                    </div>
                  </div>
                  <button
                    type="button"
                    className="link"
                    aria-label={`${t('common.edit')}: ${m.name}`}
                    onClick={() => setEditing(m)}
                  >
                    {t('common.edit')}
                  </button>
                </li>
              );
            })}
          </ul>
        )}
        <p className="health-muted med-footer">{t('health.meds.disclaimer')}</p>
      </section>
      {editing ? (
        <MedicineDialog
          medicine={editing === 'new' ? undefined : editing}
          today={today}
          onClose={() => setEditing(null)}
        />
      ) : null}
    </div>
  );
}
