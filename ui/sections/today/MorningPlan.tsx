// "Утренний план": yesterday's leftovers, up to three focus tasks (and a quick task for a month
// goal), then today's untimed tasks dropped onto the free windows of the day.

import { useState } from 'react';
import { monthGoals } from '@core/goals';
import { addDays, type Task } from '@core/tasks';
import {
  dueToday,
  focusFirst,
  FOCUS_LIMIT,
  freeWindows,
  leftovers,
  MORNING_RULE,
  morningBusy,
  occurrenceSpans,
  timeOfMinutes,
  type FreeWindow,
} from '@core/today';
import { Modal } from '../../components/Modal';
import { usePointerDrop } from '../../components/pointer-drop';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { taskRepository } from '../../instances';
import { useGoals } from '../goals/goals-hooks';
import { FocusStar } from '../tasks/FocusStar';
import { useFocus } from '../tasks/focus-hooks';
import { useTaskMutation, useTasks } from '../tasks/tasks-hooks';
import { quickAddWords } from '../tasks/words';
import { useDayOccurrences, useZoneDay } from './today-hooks';

type Step = 1 | 2 | 3;

const span = (w: FreeWindow) => `${timeOfMinutes(w.start)}–${timeOfMinutes(w.end)}`;

function errorOut(error: Error) {
  showError(errorText(error));
}

export function MorningPlan({ onClose }: { onClose: () => void }) {
  const t = useT();
  const [step, setStep] = useState<Step>(1);
  const day = useZoneDay();
  const tasks = useTasks();
  const list = tasks.data ?? [];

  const finish = () => {
    showToast(t('morning.done'));
    onClose();
  };

  return (
    <Modal title={t('morning.title')} onClose={onClose} closeButton className="today-ritual">
      <p className="muted">{t('morning.stepOf', { n: step })}</p>
      {step === 1 ? (
        <LeftoversStep tasks={list} today={day.date} />
      ) : step === 2 ? (
        <FocusStep tasks={list} today={day.date} />
      ) : (
        <WindowsStep tasks={list} today={day.date} zone={day.zone} minute={day.minute} />
      )}
      <div className="today-ritual-nav">
        {step > 1 ? (
          <button type="button" onClick={() => setStep((step - 1) as Step)}>
            {t('morning.back')}
          </button>
        ) : null}
        {step < 3 ? (
          <button type="button" className="primary" onClick={() => setStep((step + 1) as Step)}>
            {t('morning.next')}
          </button>
        ) : (
          <button type="button" className="primary" onClick={finish}>
            {t('morning.finish')}
          </button>
        )}
      </div>
    </Modal>
  );
}

function LeftoversStep({ tasks, today }: { tasks: readonly Task[]; today: string }) {
  const t = useT();
  const old = leftovers(tasks, today);
  const tomorrow = addDays(today, 1);
  const change = useTaskMutation((v: { ids: string[]; date: string | null }) =>
    Promise.all(v.ids.map((id) => taskRepository.update(id, { due_date: v.date }))),
  );
  const complete = useTaskMutation((id: string) => taskRepository.setDone(id, true));
  const move = (ids: string[], date: string | null) =>
    change.mutate({ ids, date }, { onError: errorOut });
  return (
    <section aria-labelledby="morning-step1">
      <h3 id="morning-step1">{t('morning.step1')}</h3>
      {old.length === 0 ? (
        <p className="muted">{t('morning.noOverdue')}</p>
      ) : (
        <>
          <button
            type="button"
            onClick={() =>
              move(
                old.map((x) => x.id),
                today,
              )
            }
          >
            {t('morning.allToday', { n: old.length })}
          </button>
          <ul className="today-list">
            {old.map((task) => (
              <li key={task.id} className="today-task" data-task-id={task.id}>
                <span className="today-task-name">{task.title}</span>
                <span className="today-actions" role="group" aria-label={task.title}>
                  <button
                    type="button"
                    className="today-small"
                    onClick={() => move([task.id], today)}
                  >
                    {t('morning.today')}
                  </button>
                  <button
                    type="button"
                    className="today-small"
                    onClick={() => move([task.id], tomorrow)}
                  >
                    {t('morning.tomorrow')}
                  </button>
                  <button
                    type="button"
                    className="today-small"
                    onClick={() => move([task.id], null)}
                  >
                    {t('morning.someday')}
                  </button>
                  <button
                    type="button"
                    className="today-small"
                    onClick={() => complete.mutate(task.id, { onError: errorOut })}
                  >
                    {t('morning.doneIt')}
                  </button>
                </span>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}

function FocusStep({ tasks, today }: { tasks: readonly Task[]; today: string }) {
  const { t, language } = useI18n();
  const focus = useFocus(today);
  const goals = useGoals();
  const zone = useZoneDay().zone;
  const [text, setText] = useState('');
  const due = dueToday(tasks, today);
  const month = monthGoals(
    (goals.data?.goals ?? []).filter((g) => g.status === 'active'),
    today.slice(0, 7),
    zone,
  ).slice(0, 5);
  const add = useTaskMutation((line: string) =>
    taskRepository.quickAdd(
      line,
      today,
      { due_date: today, goal_id: month[0]?.id ?? null },
      quickAddWords(language),
    ),
  );
  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    if (!text.trim() || add.isPending) return;
    add.mutate(text, {
      onSuccess: (task) => {
        setText('');
        if (focus.ids.length < FOCUS_LIMIT) void focus.toggle(task.id);
      },
      onError: errorOut,
    });
  };
  return (
    <section aria-labelledby="morning-step2">
      <h3 id="morning-step2">{t('morning.step2')}</h3>
      <p className="muted">{t('morning.focusHint', { n: FOCUS_LIMIT })}</p>
      <ul className="today-list">
        {due.map((task) => (
          <li key={task.id} className="today-task" data-task-id={task.id}>
            <FocusStar
              title={task.title}
              on={focus.ids.includes(task.id)}
              onToggle={() => void focus.toggle(task.id)}
            />
            <span className="today-task-name">{task.title}</span>
          </li>
        ))}
      </ul>
      {month.length > 0 ? (
        <div className="today-goal-box">
          <p>{t('morning.fromGoals')}</p>
          <ul className="today-chips">
            {month.map((g) => (
              <li key={g.id} className="today-chip">
                {g.title}
              </li>
            ))}
          </ul>
          <form onSubmit={submit}>
            <input
              type="text"
              value={text}
              placeholder={t('morning.addTask')}
              aria-label={t('morning.addTask')}
              onChange={(e) => setText(e.target.value)}
            />
          </form>
        </div>
      ) : null}
    </section>
  );
}

function WindowsStep({
  tasks,
  today,
  zone,
  minute,
}: {
  tasks: readonly Task[];
  today: string;
  zone: string;
  minute: number;
}) {
  const t = useT();
  const focus = useFocus(today);
  const day = useDayOccurrences(today, zone, 'all');
  const setTime = useTaskMutation((v: { id: string; time: string | null }) =>
    taskRepository.update(v.id, { due_date: today, due_time: v.time }),
  );
  const due = dueToday(tasks, today);
  const untimed = focusFirst(
    due.filter((x) => !x.due_time),
    focus.ids,
  );
  const timed = due
    .filter((x) => x.due_time)
    .sort((a, b) => a.due_time!.localeCompare(b.due_time!));
  const busy = morningBusy(
    occurrenceSpans(day.data?.occurrences ?? [], today, zone),
    due.map((x) => x.due_time),
  );
  const windows = day.data ? freeWindows(busy, minute, MORNING_RULE) : [];
  const place = (id: string, start: number) =>
    setTime.mutate({ id, time: timeOfMinutes(start) }, { onError: errorOut });
  const { drag, press } = usePointerDrop((id, target) => {
    if (target.startsWith('window-')) place(id, Number(target.slice(7)));
  });

  return (
    <section aria-labelledby="morning-step3">
      <h3 id="morning-step3">{t('morning.step3')}</h3>
      <p className="muted">{t('morning.dragHint')}</p>
      <div className={drag ? 'today-windows today-dragging' : 'today-windows'}>
        <div>
          <h4>{t('morning.toPlace')}</h4>
          {untimed.length === 0 ? (
            <p className="muted">{t('morning.allPlaced')}</p>
          ) : (
            <ul className="today-list">
              {untimed.map((task) => (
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
                  <span className="today-task-name">{task.title}</span>
                  {windows.length > 0 ? (
                    <select
                      className="today-small"
                      aria-label={`${t('morning.windows')}: ${task.title}`}
                      value=""
                      onChange={(e) => e.target.value && place(task.id, Number(e.target.value))}
                    >
                      <option value="">{t('morning.windows')}…</option>
                      {windows.map((w) => (
                        <option key={w.start} value={w.start}>
                          {span(w)}
                        </option>
                      ))}
                    </select>
                  ) : null}
                </li>
              ))}
            </ul>
          )}
          {timed.length > 0 ? (
            <ul className="today-list">
              {timed.map((task) => (
                <li key={task.id} className="today-task" data-task-id={task.id}>
                  <span className="today-time">{task.due_time}</span>
                  <span className="today-task-name">{task.title}</span>
                  <button
                    type="button"
                    className="icon"
                    aria-label={`${t('morning.clearTime')}: ${task.title}`}
                    onClick={() =>
                      setTime.mutate({ id: task.id, time: null }, { onError: errorOut })
                    }
                  >
                    ×
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </div>
        <div>
          <h4>{t('morning.windows')}</h4>
          {!day.data ? (
            <p className="muted">{t('common.loading')}</p>
          ) : windows.length === 0 ? (
            <p className="muted">{t('morning.free')}</p>
          ) : (
            <ul className="today-list">
              {windows.map((w) => (
                <li
                  key={w.start}
                  className={
                    drag?.over === `window-${w.start}`
                      ? 'today-window today-window-over'
                      : 'today-window'
                  }
                  data-drop-target={`window-${w.start}`}
                  data-testid="free-window"
                >
                  {span(w)} · {t('morning.minutes', { min: w.end - w.start })}
                </li>
              ))}
            </ul>
          )}
        </div>
      </div>
    </section>
  );
}
