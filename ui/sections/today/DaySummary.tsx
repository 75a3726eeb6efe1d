// "Итоги дня": tick the day's events, close or move the open tasks, and leave one sentence and
// a mood in the diary.

import { useState } from 'react';
import { dayStats, localDateTime, type Occurrence } from '@core/calendar';
import type { Mood } from '@core/diary';
import { formatDuration } from '@core/format/duration';
import { addDays, taskGroup, type Task } from '@core/tasks';
import { summaryEntry } from '@core/today';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { showError, showToast } from '../../components/toasts';
import { discardThen } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { calendarRepository, diaryRepository, taskRepository } from '../../instances';
import { timeRange } from '../calendar/format';
import { MoodPicker } from '../support/MoodPicker';
import { useTaskMutation, useTasks } from '../tasks/tasks-hooks';
import { useDayOccurrences, useRitualMutation, useZoneDay } from './today-hooks';

function errorOut(error: Error) {
  showError(errorText(error));
}

export function DaySummary({ onClose }: { onClose: () => void }) {
  const t = useT();
  const { zone, date: today } = useZoneDay();
  const tasks = useTasks();
  const day = useDayOccurrences(today, zone, 'visible');
  const [sentence, setSentence] = useState('');
  const [mood, setMood] = useState<Mood | null>(null);
  const [moved, setMoved] = useState<number | null>(null);

  const markDone = useRitualMutation(
    (v: { occurrence: Occurrence; done: boolean }) =>
      calendarRepository.setDone(v.occurrence, v.done),
    ['calendar', 'today'],
  );
  const toggle = useTaskMutation((v: { id: string; done: boolean }) =>
    taskRepository.setDone(v.id, v.done),
  );
  const moveAll = useTaskMutation((ids: string[]) =>
    Promise.all(ids.map((id) => taskRepository.update(id, { due_date: addDays(today, 1) }))),
  );
  const finish = useRitualMutation(async () => {
    const entry = summaryEntry(sentence, mood, t('daySummary.learnedPrefix'));
    if (entry) {
      await diaryRepository.create({
        date: today,
        text: entry.text,
        mood: entry.mood as Mood | null,
        emotions: [],
        tags: [],
        origin: 'manual',
        origin_ref: null,
      });
    }
  }, 'all');

  const all = tasks.data ?? [];
  const open = all.filter((x) => {
    const g = taskGroup(x, today);
    return g === 'overdue' || g === 'today';
  });
  const doneToday = all.filter(
    (x) =>
      x.status === 'done' && x.done_at && localDateTime(Date.parse(x.done_at), zone).date === today,
  );
  const occurrences = day.data?.occurrences ?? [];
  const doneSet = day.data?.done ?? new Set<string>();
  const isDone = (o: Occurrence) => calendarRepository.isDone(doneSet, o);
  const stats = dayStats(occurrences, today, zone, doneSet);
  const units = { h: t('units.h'), min: t('units.min') };
  const dirty = sentence.trim() !== '' || mood !== null;

  const taskRow = (task: Task) => (
    <li key={task.id} className="today-task" data-task-id={task.id}>
      <input
        type="checkbox"
        className="task-check"
        checked={task.status === 'done'}
        aria-label={`${task.status === 'done' ? t('tasks.reopen') : t('tasks.complete')}: ${task.title}`}
        onChange={(e) =>
          toggle.mutate({ id: task.id, done: e.target.checked }, { onError: errorOut })
        }
      />
      <span className={task.status === 'done' ? 'today-task-name today-done' : 'today-task-name'}>
        {task.title}
      </span>
    </li>
  );

  return (
    <Modal
      title={t('daySummary.title')}
      description={t('daySummary.text')}
      onClose={finish.isPending ? undefined : onClose}
      closeButton
      dirty={dirty}
      className="today-ritual"
    >
      <ol className="today-summary">
        <li>
          <h3>
            {t('daySummary.events', {
              done: occurrences.filter(isDone).length,
              total: occurrences.length,
            })}
          </h3>
          {occurrences.length > 0 ? (
            <ul className="today-list">
              {occurrences.map((o) => (
                <li key={`${o.event.id}|${o.key}`} className="today-task">
                  <input
                    type="checkbox"
                    checked={isDone(o)}
                    aria-label={`${t('calendar.fields.done')}: ${o.event.title}`}
                    onChange={(e) =>
                      markDone.mutate(
                        { occurrence: o, done: e.target.checked },
                        { onError: errorOut },
                      )
                    }
                  />
                  <span className="today-time">
                    {o.allDay ? t('calendar.allDay') : timeRange(o, zone)}
                  </span>
                  <span className="today-task-name">{o.event.title}</span>
                </li>
              ))}
            </ul>
          ) : null}
          {open.length + doneToday.length > 0 ? (
            <ul className="today-list">
              {open.map(taskRow)}
              {doneToday.map(taskRow)}
            </ul>
          ) : null}
        </li>
        <li>
          <h3>{t('daySummary.moveTitle')}</h3>
          {moved !== null ? (
            <p role="status">{t('daySummary.moved', { n: moved })}</p>
          ) : open.length === 0 ? (
            <p className="muted">{t('daySummary.nothingLeft')}</p>
          ) : (
            <button
              type="button"
              onClick={() =>
                moveAll.mutate(
                  open.map((x) => x.id),
                  { onSuccess: (r) => setMoved(r.length), onError: errorOut },
                )
              }
            >
              {t('daySummary.moveButton', { n: open.length })}
            </button>
          )}
        </li>
        <li>
          <h3>{t('daySummary.learnedTitle')}</h3>
          <FormField label={t('daySummary.learnedLabel')} hint={t('daySummary.learnedHint')}>
            {(props) => (
              <input
                {...props}
                type="text"
                value={sentence}
                onChange={(e) => setSentence(e.target.value)}
              />
            )}
          </FormField>
          <p>{t('daySummary.mood')}</p>
          <MoodPicker value={mood} onChange={setMood} label={t('daySummary.mood')} />
        </li>
        <li>
          <h3>{t('daySummary.goalsTitle')}</h3>
          {stats.planned_min === 0 ? (
            <p className="muted">{t('calendar.contribution.empty')}</p>
          ) : (
            <p>
              {t('daySummary.goals', {
                done: formatDuration(stats.done.goal_min, units),
                planned: formatDuration(stats.goal_min, units),
              })}
            </p>
          )}
        </li>
      </ol>
      <div className="today-ritual-nav">
        <button
          type="button"
          onClick={() => (dirty ? discardThen(onClose) : onClose())}
          disabled={finish.isPending}
        >
          {t('common.close')}
        </button>
        <button
          type="button"
          className="primary"
          disabled={finish.isPending}
          onClick={() =>
            finish.mutate(undefined, {
              onSuccess: () => {
                showToast(t('daySummary.saved'));
                onClose();
              },
              onError: errorOut,
            })
          }
        >
          {t('daySummary.finish')}
        </button>
      </div>
    </Modal>
  );
}
