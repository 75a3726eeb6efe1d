// "Тренировки" of the day: each workout with its distance, time and energy; draggable to the
// day before or after; the workout dialog and the kinds dialog.

import { useState } from 'react';
import { formatNumber } from '@core/format/number';
import { formatWorkoutDuration } from '@core/health';
import { errorText } from '../../data/errors';
import type { Workout } from '../../data/health-repository';
import { useT } from '../../i18n';
import { showError, showToast } from '../../components/toasts';
import { healthRepository } from '../../instances';
import { startDrag } from './drag';
import { KindsDialog } from './KindsDialog';
import { WorkoutDialog } from './WorkoutDialog';
import { useActivityTypes, useHealthMutation, useWorkouts } from './health-hooks';
import { kcalText, kindName } from './labels';

export function WorkoutsCard({ date }: { date: string }) {
  const t = useT();
  const workouts = useWorkouts(date);
  const types = useActivityTypes(true);
  const [editing, setEditing] = useState<Workout | 'new' | null>(null);
  const [kinds, setKinds] = useState(false);
  const remove = useHealthMutation((id: string) => healthRepository.removeActivity(id));
  const typeName = (w: Workout) =>
    kindName(t, w.type, types.data?.find((x) => x.id === w.custom_type_id)?.name);

  const distance = (w: Workout) => {
    if (!w.distance_m) return null;
    return w.type === 'swim'
      ? `${formatNumber(w.distance_m)} ${t('units.m')}`
      : `${(w.distance_m / 1000).toFixed(2).replace('.', ',')} ${t('units.km')}`;
  };

  const list = workouts.data ?? [];
  return (
    <section
      className="health-card"
      aria-labelledby="health-workouts-title"
      data-testid="health-workouts"
    >
      <header className="health-card-head">
        <h3 id="health-workouts-title">{t('health.activities')}</h3>
        <button type="button" className="link" onClick={() => setKinds(true)}>
          {t('health.activity.kinds.manage')}
        </button>
      </header>
      {workouts.isSuccess && list.length === 0 ? (
        <p className="health-muted">{t('health.noActivities')}</p>
      ) : (
        <ul className="health-list">
          {list.map((w) => {
            const name = typeName(w);
            return (
              <li
                key={w.id}
                draggable
                title={t('health.dropHint')}
                onDragStart={(e) => startDrag(e, { kind: 'workout', id: w.id })}
              >
                <span className="health-entry-title">{name}</span>
                {distance(w) ? <span className="health-muted">{distance(w)}</span> : null}
                {w.duration_sec ? (
                  <span className="health-muted">{formatWorkoutDuration(w.duration_sec)}</span>
                ) : null}
                <span className="health-entry-kcal">
                  {w.kcal === null ? '—' : t('health.kcal', { value: kcalText(w.kcal) })}
                </span>
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('common.edit')}: ${name}`}
                  title={t('common.edit')}
                  onClick={() => setEditing(w)}
                >
                  ✎
                </button>
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('common.delete')}: ${name}`}
                  title={t('common.delete')}
                  onClick={() =>
                    remove.mutate(w.id, {
                      onSuccess: () => showToast(t('health.deleted')),
                      onError: (error) => showError(errorText(error)),
                    })
                  }
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <button type="button" className="link health-add" onClick={() => setEditing('new')}>
        + {t('health.addActivity')}
      </button>
      {editing ? (
        <WorkoutDialog
          date={date}
          workout={editing === 'new' ? null : editing}
          onClose={() => setEditing(null)}
        />
      ) : null}
      {kinds ? <KindsDialog onClose={() => setKinds(false)} /> : null}
    </section>
  );
}
