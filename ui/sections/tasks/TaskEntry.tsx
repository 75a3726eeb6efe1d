// The entry card: one line of text, Enter adds; the fields below win over the text.

import { useState, type RefObject } from 'react';
import type { Goal, GoalArea } from '@core/goals';
import { areaAfterGoalChoice, isTaskPriority, type QuickAddExplicit } from '@core/tasks';
import { DateField } from '../../components/DateField';
import { SelectField } from '../../components/SelectField';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { taskRepository } from '../../instances';
import { areaOptions, goalOptions, priorityOptions } from './options';
import { useTaskMutation, useToday } from './tasks-hooks';
import { TimeField } from './TimeField';
import { quickAddWords } from './words';

interface QuickAddRequest {
  text: string;
  today: string;
  explicit: QuickAddExplicit;
}

export function TaskEntry({
  goals,
  inputRef,
}: {
  goals: readonly Goal[];
  inputRef: RefObject<HTMLInputElement | null>;
}) {
  const { t, language } = useI18n();
  const today = useToday();
  const [text, setText] = useState('');
  const [showFields, setShowFields] = useState(true);
  const [date, setDate] = useState('');
  const [time, setTime] = useState('');
  const [priority, setPriority] = useState('');
  const [goalId, setGoalId] = useState('');
  const [area, setArea] = useState<GoalArea | null>(null);
  const [areaByHand, setAreaByHand] = useState(false);
  const add = useTaskMutation(({ text: line, today: day, explicit }: QuickAddRequest) =>
    taskRepository.quickAdd(line, day, explicit, quickAddWords(language)),
  );

  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    if (!text.trim() || add.isPending) return;
    const p = Number(priority);
    add.mutate(
      {
        text,
        today,
        explicit: {
          due_date: date || null,
          due_time: date ? time || null : null,
          priority: priority !== '' && isTaskPriority(p) ? p : null,
          goal_id: goalId || null,
          area,
        },
      },
      {
        // Goal and area stay for the next task; what was typed goes.
        onSuccess: () => {
          setText('');
          setDate('');
          setTime('');
          setPriority('');
        },
        onError: (error) => showError(errorText(error)),
      },
    );
  };

  const chooseGoal = (id: string) => {
    setGoalId(id);
    const goal = goals.find((g) => g.id === id);
    setArea(
      areaAfterGoalChoice(goal?.area ?? null, area, {
        form: 'entry',
        areaChosenByHand: areaByHand,
      }),
    );
  };

  return (
    <section className="card task-entry" aria-labelledby="task-entry-title">
      <h2 id="task-entry-title" className="card-title">
        {t('tasks.new')}
      </h2>
      <form onSubmit={submit} noValidate>
        <div className="task-entry-line">
          <input
            ref={inputRef}
            name="quick"
            aria-label={t('tasks.new')}
            placeholder={t('tasks.placeholder')}
            autoComplete="off"
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
          <button type="submit" className="primary" disabled={!text.trim() || add.isPending}>
            {t('tasks.add')}
          </button>
        </div>
        <button
          type="button"
          className="link task-entry-toggle"
          aria-expanded={showFields}
          aria-controls="task-entry-fields"
          onClick={() => setShowFields(!showFields)}
        >
          {showFields ? t('tasks.less') : t('tasks.more')}
        </button>
        <div id="task-entry-fields" className="task-entry-fields" hidden={!showFields}>
          <DateField
            label={t('tasks.fields.date')}
            name="due_date"
            value={date}
            onChange={setDate}
          />
          <TimeField
            label={t('tasks.fields.time')}
            value={time}
            disabled={!date}
            onChange={setTime}
          />
          <SelectField
            label={t('tasks.fields.priority')}
            name="priority"
            value={priority}
            options={priorityOptions(t, true)}
            onChange={setPriority}
          />
          <SelectField
            label={t('tasks.fields.goal')}
            name="goal"
            value={goalId}
            options={goalOptions(t, goals, null)}
            onChange={chooseGoal}
          />
          <SelectField
            label={t('tasks.fields.area')}
            name="area"
            value={area ?? ''}
            options={areaOptions(t, area)}
            onChange={(value) => {
              setArea((value || null) as GoalArea | null);
              setAreaByHand(true);
            }}
          />
        </div>
        <p className="hint task-entry-hint">{t('tasks.hint')}</p>
      </form>
    </section>
  );
}
