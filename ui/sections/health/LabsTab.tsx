// "Анализы": search by indicator or panel, "Добавить показатель", the lab files, then the rows
// grouped by date and panel (newest first), each with its flag against the reference range and
// the previous value of the same indicator.

import { useMemo, useState } from 'react';
import { formatDueDate } from '@core/format/date';
import { formatReference, groupLabs } from '@core/health/medical';
import { errorText } from '../../data/errors';
import type { LabEntry } from '../../data/health-medical-repository';
import { useI18n } from '../../i18n';
import { FilesCard } from './FilesCard';
import { LabDialog } from './LabDialog';
import { useLabsTab } from './medical-hooks';

export function LabsTab({ today }: { today: string }) {
  const { t, language } = useI18n();
  const labs = useLabsTab();
  const [query, setQuery] = useState('');
  const [editing, setEditing] = useState<LabEntry | 'new' | null>(null);
  const rows = labs.data?.labs;
  const groups = useMemo(() => groupLabs(rows ?? [], query), [rows, query]);

  return (
    <div className="med-tab" data-testid="lab-tab">
      <div className="med-toolbar">
        <input
          type="search"
          name="lab-search"
          className="med-search"
          aria-label={t('health.labs.search')}
          placeholder={t('health.labs.search')}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        <button type="button" className="primary" onClick={() => setEditing('new')}>
          {t('health.labs.add')}
        </button>
      </div>
      <FilesCard owner="lab" today={today} />
      {labs.isError ? (
        <p className="error-text" role="alert">
          {errorText(labs.error)}
        </p>
      ) : labs.isSuccess && rows?.length === 0 ? (
        <p className="health-muted">{t('health.labs.empty')}</p>
      ) : (
        groups.map((g) => (
          <section
            key={`${g.date}|${g.panel}`}
            className="health-card med-lab-group"
            data-testid="lab-group"
          >
            <h2>{[g.panel, formatDueDate(g.date, language), g.lab].filter(Boolean).join(' · ')}</h2>
            <ul className="med-lab-rows">
              {g.rows.map(({ row, status, previous }) => {
                const reference = formatReference(row);
                const off = status === 'low' || status === 'high';
                return (
                  <li key={row.id} className="med-lab-row">
                    <span className="med-lab-name">{row.indicator}</span>
                    <span className={off ? 'med-lab-value med-off' : 'med-lab-value'}>
                      {row.value}
                      {row.unit ? ` ${row.unit}` : ''}
                    </span>
                    <span className="health-muted med-lab-ref">
                      {reference}
                      {off ? ` · ${t(`health.labs.${status}`)}` : ''}
                    </span>
                    <span className="health-muted med-lab-prev" title={t('health.labs.history')}>
                      {previous !== null ? `← ${previous}` : ''}
                    </span>
                    <button
                      type="button"
                      className="link"
                      aria-label={`${t('common.edit')}: ${row.indicator}`}
                      onClick={() => setEditing(row)}
                    >
                      {t('common.edit')}
                    </button>
                  </li>
                );
              })}
            </ul>
          </section>
        ))
      )}
      {editing ? (
        <LabDialog
          row={editing === 'new' ? undefined : editing}
          today={today}
          onClose={() => setEditing(null)}
        />
      ) : null}
    </div>
  );
}
