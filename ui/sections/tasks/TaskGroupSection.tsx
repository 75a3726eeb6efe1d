// One group: its heading with the count, its rows, and while a task is dragged its drop zone.
// The done group stays collapsed until its heading is clicked.

import type { ReactNode } from 'react';
import type { TaskGroup } from '@core/tasks';
import { useT } from '../../i18n';
import { groupLabel } from './labels';

export function TaskGroupSection({
  group,
  count,
  dragging,
  over,
  collapsed,
  onToggleCollapsed,
  children,
}: {
  group: TaskGroup;
  count: number;
  dragging: boolean;
  /** The dragged task is over this group. */
  over: boolean;
  /** Only the done group collapses; undefined elsewhere. */
  collapsed?: boolean;
  onToggleCollapsed?: () => void;
  children: ReactNode;
}) {
  const t = useT();
  const headingId = `task-group-${group}`;
  const refuses = group === 'overdue';
  const classes = [
    'task-group',
    `task-group-${group}`,
    dragging && !refuses ? 'task-group-target' : '',
    over && !refuses ? 'task-group-over' : '',
    over && refuses ? 'task-group-refuses' : '',
  ]
    .filter(Boolean)
    .join(' ');
  const heading = (
    <>
      {groupLabel(t, group)} <span className="task-count">· {count}</span>
    </>
  );
  return (
    <section className={classes} data-task-group={group} aria-labelledby={headingId}>
      <h2 id={headingId} className="task-group-title">
        {collapsed === undefined ? (
          heading
        ) : (
          <button
            type="button"
            className="task-group-toggle"
            aria-expanded={!collapsed}
            aria-controls={`${headingId}-list`}
            onClick={onToggleCollapsed}
          >
            <span aria-hidden="true" className="task-group-chevron">
              {collapsed ? '▸' : '▾'}
            </span>{' '}
            {heading}
          </button>
        )}
      </h2>
      {dragging && count === 0 && !refuses ? (
        <p className="task-drop-hint">{t('tasks.dropHere')}</p>
      ) : null}
      <ul id={`${headingId}-list`} className="task-list" hidden={collapsed === true}>
        {children}
      </ul>
    </section>
  );
}
