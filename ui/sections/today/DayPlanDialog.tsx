// "Спланировать день": today's events and free windows, the open tasks and active goals go to
// the assistant; the blocks it proposes become calendar events only when the user adds them.

import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { instantAt, writableCalendars } from '@core/calendar';
import {
  freeWindows,
  occurrenceSpans,
  plannerGoals,
  plannerTasks,
  PLANNER_RULE,
  readDayPlan,
  timeOfMinutes,
  type DayPlan,
  type PlanBlock,
} from '@core/today';
import { AssistantDialog } from '../../components/AssistantDialog';
import { Modal } from '../../components/Modal';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { goalsKeys } from '../../data/query';
import { useT } from '../../i18n';
import { assistantClient, calendarRepository, goalRepository } from '../../instances';
import { assistantErrorText } from '../../service/assistant-client';
import { TimeField } from '../calendar/TimeField';
import { useTasks } from '../tasks/tasks-hooks';
import { useDayOccurrences, useRitualMutation, useZoneDay } from './today-hooks';

export function DayPlanDialog({ onClose }: { onClose: () => void }) {
  const t = useT();
  const { zone, date, minute } = useZoneDay();
  const day = useDayOccurrences(date, zone, 'visible');
  const tasks = useTasks();
  const goals = useQuery({ queryKey: goalsKeys.key('all'), queryFn: () => goalRepository.list() });
  if (!day.data || !tasks.data || !goals.data) return null;

  const timed = day.data.occurrences.filter((o) => !o.allDay);
  const spans = occurrenceSpans(timed, date, zone);
  const free = freeWindows(spans, Math.ceil(minute / 5) * 5, PLANNER_RULE);
  const candidates = plannerTasks(tasks.data, date);
  const goalList = plannerGoals(goals.data);
  const stop =
    free.length === 0
      ? t('ai.planNoFree')
      : candidates.length + goalList.length === 0
        ? t('ai.planEmpty')
        : null;
  if (stop) {
    return (
      <Modal title={t('ai.planTitle')} onClose={onClose} closeButton className="assistant-dialog">
        <p role="status">{stop}</p>
      </Modal>
    );
  }

  const request = async (): Promise<DayPlan> => {
    const result = await assistantClient.askAssistant('day_planner', {
      date,
      now: timeOfMinutes(minute),
      events: timed.map((o, i) => ({
        start: timeOfMinutes(spans[i]?.[0] ?? 0),
        end: timeOfMinutes(spans[i]?.[1] ?? 0),
        title: o.event.title,
      })),
      free: free.map((w) => ({ start: timeOfMinutes(w.start), end: timeOfMinutes(w.end) })),
      goals: goalList,
      tasks: candidates,
    });
    return readDayPlan(
      result,
      new Set(goalList.map((g) => g.id)),
      new Map(candidates.map((c) => [c.id, c.goal_id])),
    );
  };

  return (
    <AssistantDialog
      title={t('ai.planTitle')}
      request={request}
      describeError={(e) => assistantErrorText(e)}
      onClose={onClose}
    >
      {(plan) => (
        <PlanView
          plan={plan}
          titles={new Map(candidates.map((c) => [c.id, c.title]))}
          date={date}
          zone={zone}
          onDone={onClose}
        />
      )}
    </AssistantDialog>
  );
}

function PlanView({
  plan,
  titles,
  date,
  zone,
  onDone,
}: {
  plan: DayPlan;
  titles: ReadonlyMap<string, string>;
  date: string;
  zone: string;
  onDone: () => void;
}) {
  const t = useT();
  const [blocks, setBlocks] = useState(() => plan.blocks.map((b) => ({ ...b, on: true })));
  const chosen = blocks.filter((b) => b.on && b.end > b.start);
  const add = useRitualMutation(
    async (list: PlanBlock[]) => {
      const calendar = writableCalendars(await calendarRepository.listCalendars())[0];
      if (!calendar) throw new Error(t('ai.error'));
      for (const b of list) {
        await calendarRepository.createEvent({
          calendar_id: calendar.id,
          title: b.title,
          note: b.reason || null,
          start_utc: new Date(instantAt(date, b.start, zone)).toISOString(),
          end_utc: new Date(instantAt(date, b.end, zone)).toISOString(),
          tz: zone,
          reminders: [10],
          goal_id: b.goal_id,
          goal_weight: b.goal_id ? 2 : 0,
        });
      }
      return list.length;
    },
    ['calendar', 'today'],
  );
  const skipped = plan.skipped.map((id) => titles.get(id)).filter(Boolean);
  const set = (i: number, patch: Partial<(typeof blocks)[number]>) =>
    setBlocks(blocks.map((b, j) => (j === i ? { ...b, ...patch } : b)));

  return (
    <div className="today-plan">
      {plan.note ? <p>{plan.note}</p> : null}
      <p className="muted">{t('ai.planHint')}</p>
      <ul className="today-list">
        {blocks.map((b, i) => (
          <li key={i} className="today-plan-block">
            <input
              type="checkbox"
              checked={b.on}
              aria-label={b.title}
              onChange={(e) => set(i, { on: e.target.checked })}
            />
            <TimeField
              label={t('calendar.fields.start')}
              name={`start-${i}`}
              value={b.start}
              onChange={(v) => set(i, { start: v })}
            />
            <TimeField
              label={t('calendar.fields.end')}
              name={`end-${i}`}
              value={b.end}
              onChange={(v) => set(i, { end: v })}
            />
            <span className="today-task-name">
              <strong>{b.title}</strong>
              {b.reason ? <span className="muted"> · {b.reason}</span> : null}
            </span>
          </li>
        ))}
      </ul>
      {skipped.length > 0 ? <p>{t('ai.skipped', { list: skipped.join(', ') })}</p> : null}
      <button
        type="button"
        className="primary"
        disabled={chosen.length === 0 || add.isPending}
        onClick={() =>
          add.mutate(chosen, {
            onSuccess: (n) => {
              showToast(t('ai.planAdded', { n }));
              onDone();
            },
            onError: (error) => showError(errorText(error)),
          })
        }
      >
        {t('ai.planConfirm', { n: chosen.length })}
      </button>
    </div>
  );
}
