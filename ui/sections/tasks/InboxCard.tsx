// The Today card "Входящие": a line that adds a task without a due date, and the undated open
// tasks, each draggable onto "Задачи на сегодня" or sent there with "На сегодня".

import { useState } from 'react';
import { useNavigate } from 'react-router';
import { inboxTasks } from '@core/today';
import { usePointerDrop } from '../../components/pointer-drop';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { taskRepository } from '../../instances';
import { useTaskMutation, useTasks } from './tasks-hooks';
import { TODAY_TASKS_DROP } from './TodayTasksCard';
import { quickAddWords } from './words';

export function InboxCard() {
  const { t, language } = useI18n();
  const navigate = useNavigate();
  const today = todayIn();
  const tasks = useTasks();
  const [text, setText] = useState('');
  const add = useTaskMutation((line: string) =>
    taskRepository.quickAdd(line, today, {}, quickAddWords(language)),
  );
  const toToday = useTaskMutation((id: string) => taskRepository.update(id, { due_date: today }));
  const { drag, press, consumeClick } = usePointerDrop((id, target) => {
    if (target === TODAY_TASKS_DROP) {
      toToday.mutate(id, { onError: (error) => showError(errorText(error)) });
    }
  });
  const list = tasks.data ? inboxTasks(tasks.data) : [];

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    if (!text.trim() || add.isPending) return;
    add.mutate(text, {
      onSuccess: () => setText(''),
      onError: (error) => showError(errorText(error)),
    });
  };

  return (
    <section
      className="card today-card"
      aria-labelledby="today-inbox-title"
      data-testid="today-inbox"
    >
      <h2 id="today-inbox-title" className="card-title">
        {t('inbox.title')}
      </h2>
      <form onSubmit={submit}>
        <input
          type="text"
          className="today-inbox-input"
          value={text}
          placeholder={t('inbox.add')}
          aria-label={t('inbox.add')}
          onChange={(e) => setText(e.target.value)}
        />
      </form>
      {list.length > 0 ? (
        <ul className={drag ? 'today-list today-dragging' : 'today-list'}>
          {list.map((task) => (
            <li
              key={task.id}
              className={
                drag?.id === task.id
                  ? 'today-task today-draggable today-dragged'
                  : 'today-task today-draggable'
              }
              data-task-id={task.id}
              onPointerDown={(e) => press(task.id, e)}
            >
              <button
                type="button"
                className="today-task-title"
                onClick={() => {
                  if (consumeClick()) return;
                  void navigate(`/tasks?open=${encodeURIComponent(task.id)}`);
                }}
              >
                {task.title}
              </button>
              <button
                type="button"
                className="today-small"
                onClick={() =>
                  toToday.mutate(task.id, { onError: (error) => showError(errorText(error)) })
                }
              >
                {t('inbox.toToday')}
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}
