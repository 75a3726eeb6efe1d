// The goal panel beside the list: what the goal is, where it stands, and what can be done.

import { lazy, Suspense, useEffect, useState } from 'react';
import { formatDueDate } from '@core/format/date';
import { formatNumber } from '@core/format/number';
import { goalPace, nextLevelDown, smartAssessment, type Goal, type GoalStatus } from '@core/goals';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { ProgressBar } from './GoalCard';
import { DeleteDialog, DropDialog, LinkDialog } from './GoalDialogs';
import { GoalEditForm } from './GoalEditForm';
import { GoalEvents } from './GoalEvents';
import { GoalPace } from './GoalPace';
import { GoalTypePanel } from './GoalTypePanel';
import { SmartList } from './SmartList';
import { assistantAvailable } from '../../components/AssistantDialog';
import { useGoalMutation, useProgressHistory } from './goals-hooks';
import { areaLabel, levelLabel, statusLabel } from './labels';
import { showError } from './notify';
import { goalRepository } from '../../instances';

// The assistants' dialogs load only when asked for.
const SmartCheckDialog = lazy(() =>
  import('./SmartCheckDialog').then((m) => ({ default: m.SmartCheckDialog })),
);
const DecomposeDialog = lazy(() =>
  import('./DecomposeDialog').then((m) => ({ default: m.DecomposeDialog })),
);

type PanelDialog = 'drop' | 'delete' | 'link' | 'smart' | 'decompose' | null;

export function GoalPanel({
  goal,
  goals,
  progress,
  today,
  zone,
  onClose,
  onSelect,
  onAddChild,
  doneOfferDismissed,
  onDismissDoneOffer,
}: {
  goal: Goal;
  goals: readonly Goal[];
  progress: Readonly<Record<string, number>>;
  /** The local date and zone the progress was computed for. */
  today: string;
  zone: string;
  onClose: () => void;
  onSelect: (id: string) => void;
  onAddChild: (parent: Goal) => void;
  /** "Позже" was pressed for this goal while the panel has been open. */
  doneOfferDismissed: boolean;
  onDismissDoneOffer: () => void;
}) {
  const { t, language } = useI18n();
  const [editing, setEditing] = useState(false);
  const [dialog, setDialog] = useState<PanelDialog>(null);
  const history = useProgressHistory(goal.id);
  const setStatus = useGoalMutation((status: GoalStatus) =>
    goalRepository.setStatus(goal.id, status),
  );
  const value = progress[goal.id] ?? 0;
  const parent = goal.parent_id ? (goals.find((g) => g.id === goal.parent_id) ?? null) : null;
  const children = goals.filter((g) => g.parent_id === goal.id);
  const childLevel = nextLevelDown(goal.level);

  useEffect(() => {
    if (editing || dialog) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented) onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [editing, dialog, onClose]);

  const changeStatus = (status: GoalStatus) =>
    setStatus.mutate(status, { onError: (error) => showError(errorText(error)) });

  const offerDone = goal.status === 'active' && value >= 100 && !doneOfferDismissed;
  const lastTen = [...(history.data ?? [])].reverse().slice(0, 10);

  const actions: { label: string; run: () => void; kind?: string }[] = [
    { label: t('goals.actions.edit'), run: () => setEditing(true) },
  ];
  if (goal.status === 'active') {
    actions.push(
      { label: t('goals.actions.done'), run: () => changeStatus('done') },
      { label: t('goals.actions.pause'), run: () => changeStatus('paused') },
      { label: t('goals.actions.drop'), run: () => setDialog('drop') },
    );
  } else if (goal.status === 'paused') {
    actions.push({ label: t('goals.actions.resume'), run: () => changeStatus('active') });
  } else {
    actions.push({ label: t('goals.actions.reopen'), run: () => changeStatus('active') });
  }
  if (assistantAvailable()) {
    actions.push({ label: t('ai.smartButton'), run: () => setDialog('smart') });
    if (goal.status === 'active' && childLevel) {
      actions.push({ label: t('ai.decomposeButton'), run: () => setDialog('decompose') });
    }
  }
  actions.push(
    { label: t('goals.actions.link'), run: () => setDialog('link') },
    { label: t('goals.actions.delete'), run: () => setDialog('delete'), kind: 'danger' },
  );

  return (
    <aside className="goal-panel" aria-label={goal.title}>
      <div className="goal-panel-head">
        <p className="goal-panel-meta">
          {[levelLabel(t, goal.level), areaLabel(t, goal.area), statusLabel(t, goal.status)].join(
            ' · ',
          )}
        </p>
        <button type="button" className="icon" aria-label={t('goals.close')} onClick={onClose}>
          ×
        </button>
      </div>
      <h2 className={goal.status === 'done' ? 'goal-done' : undefined}>{goal.title}</h2>
      {parent ? (
        <p className="goal-parent" data-testid="goal-parent">
          {t('goals.fields.parent')}:{' '}
          <button type="button" className="link" onClick={() => onSelect(parent.id)}>
            {parent.title}
          </button>
        </p>
      ) : null}

      {offerDone ? (
        <div className="goal-mark-done" role="status">
          <strong>{t('goals.markDoneTitle')}</strong>
          <p>{t('goals.markDoneText')}</p>
          <button type="button" className="primary" onClick={() => changeStatus('done')}>
            {t('goals.markDoneYes')}
          </button>
          <button type="button" onClick={onDismissDoneOffer}>
            {t('update.later')}
          </button>
        </div>
      ) : null}

      {editing ? (
        <GoalEditForm
          key={goal.id}
          goal={goal}
          parent={parent}
          hasChildren={children.length > 0}
          onDone={() => setEditing(false)}
        />
      ) : (
        <>
          {goal.description ? <p className="goal-description">{goal.description}</p> : null}
          <h3>{t('goals.progress')}</h3>
          <ProgressBar value={value} label={t('goals.progress')} />
          <p className="goal-pace-line">
            <GoalPace pace={goalPace(goal, value, today)} />
          </p>
          <p className="goal-due">
            {goal.due_date
              ? t('goals.due', { date: formatDueDate(goal.due_date, language) })
              : t('goals.noDue')}
            {goal.target_value !== null && goal.metric_unit
              ? ` · ${formatNumber(goal.target_value)} ${goal.metric_unit}`
              : ''}
          </p>
          {goal.status_reason ? (
            <p className="goal-reason">{`${t('goals.fields.reason')}: ${goal.status_reason}`}</p>
          ) : null}
          <GoalTypePanel goal={goal} today={today} zone={zone} />
          <h3>{t('goals.smart.label')}</h3>
          <SmartList smart={smartAssessment(goal, parent, zone)} />
          <div className="goal-actions">
            {actions.map((a) => (
              <button key={a.label} type="button" className={a.kind} onClick={a.run}>
                {a.label}
              </button>
            ))}
            {childLevel ? (
              <button type="button" onClick={() => onAddChild(goal)}>
                {t('goals.addChild')}
              </button>
            ) : null}
          </div>
        </>
      )}

      <h3>{t('goals.children')}</h3>
      {children.length === 0 ? (
        <p className="empty">{t('goals.noChildren')}</p>
      ) : (
        <ul className="goal-children">
          {children.map((c) => (
            <li key={c.id}>
              <button type="button" className="link" onClick={() => onSelect(c.id)}>
                {c.title}
              </button>
              <span>{Math.round(progress[c.id] ?? 0)}%</span>
            </li>
          ))}
        </ul>
      )}

      <h3>{t('goals.history')}</h3>
      {lastTen.length === 0 ? (
        <p className="empty">{t('goals.noHistory')}</p>
      ) : (
        <ul className="goal-history">
          {lastTen.map((row) => (
            <li key={row.date}>
              <span>{formatDueDate(row.date, language)}</span>
              <span>{Math.round(row.progress)}%</span>
            </li>
          ))}
        </ul>
      )}

      <GoalEvents goalId={goal.id} today={today} zone={zone} />

      {dialog === 'drop' ? <DropDialog goal={goal} onClose={() => setDialog(null)} /> : null}
      {dialog === 'delete' ? (
        <DeleteDialog goal={goal} onClose={() => setDialog(null)} onDeleted={onClose} />
      ) : null}
      {dialog === 'smart' ? (
        <Suspense fallback={null}>
          <SmartCheckDialog goal={goal} parent={parent} onClose={() => setDialog(null)} />
        </Suspense>
      ) : null}
      {dialog === 'decompose' && childLevel ? (
        <Suspense fallback={null}>
          <DecomposeDialog
            goal={goal}
            childLevel={childLevel}
            existing={children}
            onClose={() => setDialog(null)}
          />
        </Suspense>
      ) : null}
      {dialog === 'link' ? (
        <LinkDialog goal={goal} goals={goals} onClose={() => setDialog(null)} />
      ) : null}
    </aside>
  );
}
