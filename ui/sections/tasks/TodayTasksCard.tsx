// The Today card "Задачи на сегодня": open overdue and today's tasks, focus tasks first, each
// with its star; a task dragged here from the inbox becomes due today.

import { Link, useNavigate } from 'react-router';
import { dueLabel, formatDueLabel, type Task } from '@core/tasks';
import { todayTasks } from '@core/today';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { taskRepository } from '../../instances';
import { FocusStar } from './FocusStar';
import { useFocus } from './focus-hooks';
import { useTaskMutation, useTasks } from './tasks-hooks';

/** The drop target of this card: a task dropped here gets today's date. */
export const TODAY_TASKS_DROP = 'today-tasks';

export function TodayTasksCard() {
  const { t, language } = useI18n();
  const navigate = useNavigate();
  // The task widgets follow the system's date.
  const today = todayIn();
  const tasks = useTasks();
  const focus = useFocus(today);
  const toggle = useTaskMutation(({ task, done }: { task: Task; done: boolean }) =>
    taskRepository.setDone(task.id, done),
  );
  if (!tasks.data) return null;
  const list = todayTasks(tasks.data, today, focus.ids);
  return (
    <section
      className="card today-card"
      aria-labelledby="today-tasks-title"
      data-drop-target={TODAY_TASKS_DROP}
      data-testid="today-tasks"
    >
      <div className="today-card-head">
        <h2 id="today-tasks-title" className="card-title">
          {t('tasks.todayWidget')}
        </h2>
        <Link to="/tasks">{t('tasks.all')}</Link>
      </div>
      {list.length === 0 ? (
        <p className="muted">{t('tasks.todayEmpty')}</p>
      ) : (
        <ul className="today-list">
          {list.map((task) => {
            const due = dueLabel(task, today);
            return (
              <li key={task.id} className="today-task" data-task-id={task.id}>
                <input
                  type="checkbox"
                  className="task-check"
                  checked={false}
                  aria-label={`${t('tasks.complete')}: ${task.title}`}
                  onChange={() =>
                    toggle.mutate(
                      { task, done: true },
                      { onError: (error) => showError(errorText(error)) },
                    )
                  }
                />
                <FocusStar
                  title={task.title}
                  on={focus.ids.includes(task.id)}
                  onToggle={() => void focus.toggle(task.id)}
                />
                <button
                  type="button"
                  className="today-task-title"
                  onClick={() => void navigate(`/tasks?open=${encodeURIComponent(task.id)}`)}
                >
                  {task.title}
                </button>
                {due ? (
                  <span className={due.overdue ? 'task-due task-due-overdue' : 'task-due'}>
                    {formatDueLabel(due, language)}
                  </span>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
