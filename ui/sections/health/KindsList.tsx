// The user's own kinds of workout, hidden ones too: the intensity nearest to each MET, edit,
// hide and show again, and "Добавить вид".

import { useState } from 'react';
import { nearestIntensity, type ActivityType } from '@core/health';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { showError } from '../../components/toasts';
import { healthRepository } from '../../instances';
import { KindDialog } from './KindDialog';
import { useActivityTypes, useHealthMutation } from './health-hooks';

export function KindsList() {
  const t = useT();
  const types = useActivityTypes(true);
  const [editing, setEditing] = useState<ActivityType | 'new' | null>(null);
  const hide = useHealthMutation((v: { id: string; archived: boolean }) =>
    healthRepository.updateActivityType(v.id, { archived: v.archived }),
  );
  const list = types.data ?? [];
  const intensityWord = (met: number) =>
    t(`health.activity.intensities.${nearestIntensity(met)}`).split(' — ')[0];

  return (
    <div className="health-kinds">
      <p>{t('health.activity.kinds.text')}</p>
      {types.isSuccess && list.length === 0 ? (
        <p className="health-muted">{t('health.activity.kinds.empty')}</p>
      ) : (
        <ul className="health-list">
          {list.map((k) => (
            <li key={k.id}>
              <span className="health-entry-title">
                {k.name}
                {k.archived ? (
                  <span className="health-muted"> {t('health.activity.kinds.hidden')}</span>
                ) : null}
              </span>
              <span className="health-muted">{intensityWord(k.met)}</span>
              <button
                type="button"
                onClick={() => setEditing(k)}
                aria-label={`${t('health.activity.kinds.rename')}: ${k.name}`}
              >
                {t('health.activity.kinds.rename')}
              </button>
              <button
                type="button"
                aria-label={`${k.archived ? t('health.activity.kinds.unarchive') : t('health.activity.kinds.archive')}: ${k.name}`}
                onClick={() =>
                  hide.mutate(
                    { id: k.id, archived: !k.archived },
                    { onError: (error) => showError(errorText(error)) },
                  )
                }
              >
                {k.archived
                  ? t('health.activity.kinds.unarchive')
                  : t('health.activity.kinds.archive')}
              </button>
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="primary" onClick={() => setEditing('new')}>
        {t('health.activity.kinds.add')}
      </button>
      {editing ? (
        <KindDialog kind={editing === 'new' ? null : editing} onClose={() => setEditing(null)} />
      ) : null}
    </div>
  );
}
