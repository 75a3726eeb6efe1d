// The goals page: filters, the columns or tree view, the goal panel and the create dialog.

import { useCallback, useEffect, useId, useState } from 'react';
import {
  buildGoalTree,
  filterGoals,
  goalPace,
  smartAssessment,
  GOAL_AREAS,
  GOAL_LEVELS,
  GOAL_STATUSES,
  INITIAL_GOAL_FILTER,
  type Goal,
  type GoalFilter,
  type TreeNode,
} from '@core/goals';
import { discardThen } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { PageFrame } from '../../shell/PageFrame';
import { CreateGoalDialog, type CreateRequest } from './CreateGoalDialog';
import { GoalCard } from './GoalCard';
import { GoalPanel } from './GoalPanel';
import { useGoals } from './goals-hooks';
import { areaLabel, levelLabel, statusLabel } from './labels';
import { showError } from './notify';
import { useSetSetting, useSetting } from '../../instances';

/** The window event the shell raises on Ctrl+N. */
export const CREATE_EVENT = 'ombrel:create';

export function GoalsPage() {
  const t = useT();
  const statusId = useId();
  const areaId = useId();
  const goalsQuery = useGoals();
  const viewSetting = useSetting('goals.view');
  const saveSetting = useSetSetting();
  const [filter, setFilter] = useState<GoalFilter>(INITIAL_GOAL_FILTER);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [createRequest, setCreateRequest] = useState<CreateRequest | null>(null);
  const view = viewSetting.data === 'tree' ? 'tree' : 'columns';

  useEffect(() => {
    const open = () => setCreateRequest({});
    window.addEventListener(CREATE_EVENT, open);
    return () => window.removeEventListener(CREATE_EVENT, open);
  }, []);

  // Goals whose "reached 100%" offer was put off; forgotten when the panel closes.
  const [laterFor, setLaterFor] = useState<ReadonlySet<string>>(new Set());
  // Another goal or closing the panel throws the open edit form away: ask first.
  const closePanel = useCallback(() => {
    discardThen(() => {
      setSelectedId(null);
      setLaterFor(new Set());
    });
  }, []);
  const openGoal = useCallback(
    (id: string) => {
      if (id === selectedId) return;
      discardThen(() => setSelectedId(id));
    },
    [selectedId],
  );

  const setView = (next: 'columns' | 'tree') => {
    if (next === view) return;
    saveSetting.mutate(
      { key: 'goals.view', value: next },
      { onError: (error) => showError(errorText(error)) },
    );
  };

  const all = goalsQuery.data?.goals ?? [];
  const progress = goalsQuery.data?.progress ?? {};
  const today = goalsQuery.data?.today ?? '';
  const zone = goalsQuery.data?.zone ?? 'UTC';
  const byId = new Map(all.map((g) => [g.id, g]));
  const parentOf = (g: Goal) => (g.parent_id ? (byId.get(g.parent_id) ?? null) : null);
  const shown = filterGoals(all, filter);
  const selected = selectedId ? all.find((g) => g.id === selectedId) : undefined;

  const card = (g: Goal) => (
    <GoalCard
      goal={g}
      progress={progress[g.id] ?? 0}
      pace={goalPace(g, progress[g.id] ?? 0, today)}
      smart={smartAssessment(g, parentOf(g), zone)}
      selected={g.id === selectedId}
      onOpen={openGoal}
    />
  );

  const treeBranch = (nodes: TreeNode<Goal>[]) => (
    <ul className="goal-tree-level">
      {nodes.map((n) => (
        <li key={n.goal.id}>
          {card(n.goal)}
          {n.children.length > 0 ? treeBranch(n.children) : null}
        </li>
      ))}
    </ul>
  );

  let body;
  if (goalsQuery.isPending) {
    body = <p className="hint">{t('common.loading')}</p>;
  } else if (goalsQuery.error) {
    body = (
      <p className="error" role="alert">
        {errorText(goalsQuery.error)}
      </p>
    );
  } else if (all.length === 0) {
    body = (
      <div className="goals-empty">
        <h2>{t('goals.emptyTitle')}</h2>
        <p>{t('goals.emptyText')}</p>
        <button
          type="button"
          className="primary"
          onClick={() => setCreateRequest({ level: 'decade' })}
        >
          {t('goals.create')}
        </button>
      </div>
    );
  } else if (view === 'columns') {
    body = (
      <div className="goal-columns">
        {GOAL_LEVELS.map((level) => {
          const inLevel = shown.filter((g) => g.level === level);
          const label = levelLabel(t, level);
          return (
            <section key={level} className="goal-column" aria-label={label}>
              <header>
                <h2>{label}</h2>
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('goals.create')}: ${label}`}
                  title={t('goals.create')}
                  onClick={() => setCreateRequest({ level })}
                >
                  +
                </button>
              </header>
              {inLevel.length === 0 ? (
                <p className="empty">{t('goals.noGoalsInLevel')}</p>
              ) : (
                <ul>
                  {inLevel.map((g) => (
                    <li key={g.id}>{card(g)}</li>
                  ))}
                </ul>
              )}
            </section>
          );
        })}
      </div>
    );
  } else {
    body = <div className="goal-tree">{treeBranch(buildGoalTree(shown))}</div>;
  }

  return (
    <PageFrame picture="goals" title={t('nav.goals')} motto={t('hero.goals')}>
      <div className="goals-page">
        <header className="goals-toolbar">
          <div role="group" aria-label={t('goals.view')} className="segmented">
            {(['columns', 'tree'] as const).map((v) => (
              <button key={v} type="button" aria-pressed={view === v} onClick={() => setView(v)}>
                {v === 'columns' ? t('goals.viewColumns') : t('goals.viewTree')}
              </button>
            ))}
          </div>
          <label htmlFor={statusId}>{t('goals.filterStatus')}</label>
          <select
            id={statusId}
            value={filter.status}
            onChange={(e) =>
              setFilter({ ...filter, status: e.target.value as GoalFilter['status'] })
            }
          >
            <option value="all">{t('goals.all')}</option>
            {GOAL_STATUSES.map((s) => (
              <option key={s} value={s}>
                {statusLabel(t, s)}
              </option>
            ))}
          </select>
          <label htmlFor={areaId}>{t('goals.filterArea')}</label>
          <select
            id={areaId}
            value={filter.area}
            onChange={(e) => setFilter({ ...filter, area: e.target.value as GoalFilter['area'] })}
          >
            <option value="all">{t('goals.all')}</option>
            {GOAL_AREAS.map((a) => (
              <option key={a} value={a}>
                {areaLabel(t, a)}
              </option>
            ))}
          </select>
          <button type="button" className="primary" onClick={() => setCreateRequest({})}>
            {t('goals.create')}
          </button>
        </header>
        <div className={selected ? 'goals-body with-panel' : 'goals-body'}>
          <div className="goals-list">{body}</div>
          {selected ? (
            <GoalPanel
              key={selected.id}
              goal={selected}
              goals={all}
              progress={progress}
              today={today}
              zone={zone}
              onClose={closePanel}
              onSelect={openGoal}
              doneOfferDismissed={laterFor.has(selected.id)}
              onDismissDoneOffer={() => setLaterFor(new Set(laterFor).add(selected.id))}
              onAddChild={(parent) => {
                const level = GOAL_LEVELS[GOAL_LEVELS.indexOf(parent.level) + 1];
                setCreateRequest({ parent, level });
              }}
            />
          ) : null}
        </div>
        {createRequest ? (
          <CreateGoalDialog
            request={createRequest}
            onClose={() => setCreateRequest(null)}
            onCreated={(goal) => {
              setCreateRequest(null);
              setSelectedId(goal.id);
            }}
          />
        ) : null}
      </div>
    </PageFrame>
  );
}
