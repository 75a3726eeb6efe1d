// The tasks page: the entry card, the area filter, the six groups with dragging and the edit
// dialog, which the `open` parameter of the route can open by id.

import { useQuery } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import {
  areaChips,
  filterByArea,
  groupTasks,
  visibleGroups,
  type AreaFilter,
  type Task,
  type TaskGroup,
} from '@core/tasks';
import { EmptyState } from '../../components/EmptyState';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { tasksKeys } from '../../data/query';
import { useT } from '../../i18n';
import { taskRepository } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { AreaChips } from './AreaChips';
import { TaskEditDialog } from './TaskEditDialog';
import { TaskEntry } from './TaskEntry';
import { TaskGroupSection } from './TaskGroupSection';
import { TaskRow } from './TaskRow';
import { useGoalList, useTaskMutation, useTasks, useToday } from './tasks-hooks';
import { useTaskDrag } from './use-task-drag';

/** The window event the shell raises on Ctrl+N. */
export const CREATE_EVENT = 'ombrel:create';

interface DropRequest {
  task: Task;
  group: TaskGroup;
  today: string;
}

export function TasksPage() {
  const t = useT();
  const today = useToday();
  const tasksQuery = useTasks();
  const goalsQuery = useGoalList();
  const [params, setParams] = useSearchParams();
  const [filter, setFilter] = useState<AreaFilter>('all');
  const [doneCollapsed, setDoneCollapsed] = useState(true);
  const [focusMoveOf, setFocusMoveOf] = useState<string | null>(null);
  const entryRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const focusEntry = () => entryRef.current?.focus();
    window.addEventListener(CREATE_EVENT, focusEntry);
    return () => window.removeEventListener(CREATE_EVENT, focusEntry);
  }, []);

  const toggle = useTaskMutation(({ task, done }: { task: Task; done: boolean }) =>
    taskRepository.setDone(task.id, done),
  );
  const drop = useTaskMutation(({ task, group, today: day }: DropRequest) =>
    taskRepository.drop(task, group, day),
  );
  const moveTo = useCallback(
    (task: Task, group: TaskGroup, keyboard = false) => {
      drop.mutate(
        { task, group, today },
        {
          onSuccess: () => {
            if (keyboard) setFocusMoveOf(task.id);
          },
          onError: (error) => showError(errorText(error)),
        },
      );
    },
    [drop, today],
  );
  const { drag, press, consumeClick } = useTaskDrag(moveTo);

  const tasks = useMemo(() => tasksQuery.data ?? [], [tasksQuery.data]);
  const goals = goalsQuery.data ?? [];
  const goalTitles = useMemo(
    () => new Map((goalsQuery.data ?? []).map((g) => [g.id, g.title])),
    [goalsQuery.data],
  );
  const chips = useMemo(() => areaChips(tasks), [tasks]);
  const activeFilter = chips.includes(filter) ? filter : 'all';
  const groups = useMemo(
    () => groupTasks(filterByArea(tasks, activeFilter), today),
    [tasks, activeFilter, today],
  );
  const counts = Object.fromEntries(
    Object.entries(groups).map(([g, list]) => [g, list.length]),
  ) as Record<TaskGroup, number>;

  // The dialog follows the route: ?open=<id>. A task outside the list (done long ago) is read
  // by id.
  const openId = params.get('open');
  const listed = openId ? tasks.find((x) => x.id === openId) : undefined;
  const single = useQuery({
    queryKey: tasksKeys.key('one', openId),
    queryFn: () => taskRepository.get(openId!),
    enabled: openId !== null && tasksQuery.isSuccess && !listed,
  });
  const openTask = listed ?? single.data ?? null;
  const closeDialog = useCallback(() => {
    setParams(
      (p) => {
        const next = new URLSearchParams(p);
        next.delete('open');
        return next;
      },
      { replace: true },
    );
  }, [setParams]);
  useEffect(() => {
    if (openId && single.isSuccess && single.data === null && !listed) {
      showToast(t('tasks.notFound'));
      closeDialog();
    }
  }, [openId, single.isSuccess, single.data, listed, t, closeDialog]);

  const open = (task: Task) => {
    if (consumeClick()) return;
    setParams((p) => {
      const next = new URLSearchParams(p);
      next.set('open', task.id);
      return next;
    });
  };

  let body;
  if (tasksQuery.isPending) {
    body = <p className="muted">{t('common.loading')}</p>;
  } else if (tasksQuery.error) {
    body = (
      <p className="error-text" role="alert">
        {errorText(tasksQuery.error)}
      </p>
    );
  } else if (tasks.length === 0) {
    body = (
      <EmptyState
        className="task-empty"
        title={t('tasks.emptyTitle')}
        text={t('tasks.emptyText')}
      />
    );
  } else {
    body = (
      <>
        <AreaChips chips={chips} value={activeFilter} onChange={setFilter} />
        <div className={drag ? 'task-groups task-groups-dragging' : 'task-groups'}>
          {visibleGroups(counts, drag !== null).map((group) => (
            <TaskGroupSection
              key={group}
              group={group}
              count={counts[group]}
              dragging={drag !== null}
              over={drag?.over === group}
              collapsed={group === 'done' ? doneCollapsed : undefined}
              onToggleCollapsed={() => setDoneCollapsed(!doneCollapsed)}
            >
              {groups[group].map((task) => (
                <TaskRow
                  key={task.id}
                  task={task}
                  group={group}
                  today={today}
                  goalTitle={task.goal_id ? (goalTitles.get(task.goal_id) ?? null) : null}
                  showArea={activeFilter === 'all'}
                  dragged={drag?.task.id === task.id}
                  focusMove={focusMoveOf === task.id}
                  onPress={press}
                  onOpen={open}
                  onToggle={(x, done) =>
                    toggle.mutate(
                      { task: x, done },
                      { onError: (error) => showError(errorText(error)) },
                    )
                  }
                  onMove={(x, g) => moveTo(x, g, true)}
                />
              ))}
            </TaskGroupSection>
          ))}
        </div>
      </>
    );
  }

  return (
    <PageFrame picture="tasks" title={t('tasks.title')} motto={t('hero.tasks')}>
      <div className="tasks-page">
        <TaskEntry goals={goals} inputRef={entryRef} />
        {body}
        {drag ? (
          <div className="task-drag-ghost" aria-hidden="true" style={{ left: drag.x, top: drag.y }}>
            {drag.task.title}
          </div>
        ) : null}
        {openTask ? (
          <TaskEditDialog key={openTask.id} task={openTask} goals={goals} onClose={closeDialog} />
        ) : null}
      </div>
    </PageFrame>
  );
}
