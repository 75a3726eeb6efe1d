// One task: its check box, priority marks, title (opens the dialog), goal, area, due label and
// the keyboard way to move it to another group. The row itself can be dragged onto a group.

import { useEffect, useRef } from 'react';
import {
  dueLabel,
  formatDueLabel,
  priorityMarks,
  TASK_GROUPS,
  type Task,
  type TaskGroup,
} from '@core/tasks';
import { useI18n } from '../../i18n';
import { areaLabel, groupLabel, priorityLabel } from './labels';

export function TaskRow({
  task,
  group,
  today,
  goalTitle,
  showArea,
  dragged,
  focusMove,
  onPress,
  onOpen,
  onToggle,
  onMove,
}: {
  task: Task;
  group: TaskGroup;
  today: string;
  goalTitle: string | null;
  showArea: boolean;
  dragged: boolean;
  /** Move the focus to this row's move list once it is shown (after a keyboard move). */
  focusMove: boolean;
  onPress: (task: Task, e: React.PointerEvent) => void;
  onOpen: (task: Task) => void;
  onToggle: (task: Task, done: boolean) => void;
  onMove: (task: Task, group: TaskGroup) => void;
}) {
  const { t, language } = useI18n();
  const moveRef = useRef<HTMLSelectElement>(null);
  useEffect(() => {
    if (focusMove) moveRef.current?.focus();
  }, [focusMove]);
  const done = task.status === 'done';
  const marks = priorityMarks(task.priority);
  const due = dueLabel(task, today);
  const targets = TASK_GROUPS.filter((g) => g !== 'overdue' && g !== group);
  const classes = ['task-row', done ? 'task-row-done' : '', dragged ? 'task-row-dragged' : '']
    .filter(Boolean)
    .join(' ');
  return (
    <li className={classes} data-task-id={task.id} onPointerDown={(e) => onPress(task, e)}>
      <input
        type="checkbox"
        className="task-check"
        checked={done}
        aria-label={`${done ? t('tasks.reopen') : t('tasks.complete')}: ${task.title}`}
        onChange={(e) => onToggle(task, e.target.checked)}
      />
      <span className="task-main">
        {marks.tone ? (
          <span className={`task-marks task-marks-${marks.tone}`}>
            <span aria-hidden="true">{marks.marks}</span>
            <span className="task-sr">{priorityLabel(t, task.priority)}</span>
          </span>
        ) : null}
        <button type="button" className="task-title" onClick={() => onOpen(task)}>
          {task.title}
        </button>
        {goalTitle ? <span className="task-goal">· {goalTitle}</span> : null}
      </span>
      {task.area && showArea ? (
        <span className={`task-area task-area-${task.area}`}>{areaLabel(t, task.area)}</span>
      ) : null}
      {due ? (
        <span className={due.overdue ? 'task-due task-due-overdue' : 'task-due'}>
          {formatDueLabel(due, language)}
        </span>
      ) : null}
      <select
        ref={moveRef}
        className="task-move"
        aria-label={t('tasks.moveLabel', { title: task.title })}
        value=""
        onChange={(e) => {
          if (e.target.value) onMove(task, e.target.value as TaskGroup);
        }}
      >
        <option value="" disabled>
          {t('tasks.moveTo')}
        </option>
        {targets.map((g) => (
          <option key={g} value={g}>
            {groupLabel(t, g)}
          </option>
        ))}
      </select>
    </li>
  );
}
