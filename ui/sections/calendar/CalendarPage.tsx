// The calendar page: header with today, arrows, period and view switch; the day, week, month
// or agenda view; the calendars beside it; the event editor and the series question.
// Keys (outside fields, dialogs and menus): ← → the neighbouring period, T today, N a new event.

import { useCallback, useEffect, useMemo, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import {
  doneKey,
  draftToPatch,
  newEventDraft,
  occurrenceToDraft,
  stepDate,
  viewDates,
  writableCalendars,
  type CalendarView,
  type EventDraft,
  type EventPatch,
  type Occurrence,
  type SeriesMode,
} from '@core/calendar';
import { defaults } from '@core/defaults';
import { showError, showToast } from '../../components/toasts';
import type { EventInput } from '../../data/calendar-repository';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { buildConfig } from '../../config';
import {
  calendarRepository,
  gcalService,
  goalRepository,
  useEffectiveTimeZone,
  useSetSetting,
  useSetting,
} from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { GcalCalendarCard } from '../account/gcal/GcalCalendarCard';
import { goalsQueryKey } from '../goals/goals-hooks';
import { AgendaList } from './AgendaList';
import { CalendarsPanel } from './CalendarsPanel';
import { useCalendarMutation, useCalendarViewData } from './calendar-hooks';
import type { OccurrenceLook } from './EventLabel';
import { EventEditor, type EditorRequest } from './EventEditor';
import { periodTitle } from './format';
import { MonthGrid } from './MonthGrid';
import { SeriesQuestion } from './SeriesQuestion';
import { TimeGrid } from './TimeGrid';

/** The window event the shell raises on its create shortcut. */
const CREATE_EVENT = 'ombrel:create';
const VIEWS: readonly CalendarView[] = ['day', 'week', 'month', 'agenda'];

interface Editing {
  occurrence: Occurrence | null;
  request: EditorRequest;
}

/** A save, move or delete of a repeating occurrence waiting for "this / following / all". */
interface Question {
  action: 'save' | 'delete';
  occurrence: Occurrence;
  patch: EventPatch;
  /** The editor's draft, given back when the question is cancelled or the write fails. */
  editing: Editing | null;
}

type Write =
  | { kind: 'create'; input: EventInput }
  | { kind: 'update'; occurrence: Occurrence; patch: EventPatch; mode: SeriesMode }
  | { kind: 'delete'; occurrence: Occurrence; mode: SeriesMode };

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.isContentEditable ||
    ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName) ||
    // Dialogs and widgets that use letters and arrows themselves keep them.
    target.closest('[role="dialog"], [role="menu"], [role="listbox"], [role="tablist"]') !== null
  );
}

export function CalendarPage() {
  const { t, localeTag } = useI18n();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const viewSetting = useSetting('calendar.view');
  const noGoalSetting = useSetting('calendar.show_no_goal');
  const saveSetting = useSetSetting();
  const view: CalendarView = VIEWS.includes(viewSetting.data as CalendarView)
    ? (viewSetting.data as CalendarView)
    : 'week';
  const [date, setDate] = useState(today);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [question, setQuestion] = useState<Question | null>(null);
  const data = useCalendarViewData(view, date, zone);
  const goals = useQuery({
    queryKey: goalsQueryKey,
    queryFn: () => goalRepository.load(),
    enabled: editing !== null,
  });

  const calendars = useMemo(() => data.data?.calendars ?? [], [data.data]);
  const writable = writableCalendars(calendars);
  const occurrences = data.data?.occurrences ?? [];
  const done = data.data?.done;
  const look: OccurrenceLook = {
    zone,
    showNoGoal: noGoalSetting.data ?? true,
    isDone: (o) => done?.has(doneKey(o.event.id, o.key)) ?? false,
    colorOf: (id) => calendars.find((c) => c.id === id)?.color ?? null,
  };

  const write = useCalendarMutation(async (w: Write) => {
    if (w.kind === 'create') await calendarRepository.createEvent(w.input);
    else if (w.kind === 'update')
      await calendarRepository.updateOccurrence(w.occurrence, w.patch, w.mode);
    else await calendarRepository.deleteOccurrence(w.occurrence, w.mode);
  });
  const markDone = useCalendarMutation((v: { occurrence: Occurrence; done: boolean }) =>
    calendarRepository.setDone(v.occurrence, v.done),
  );
  const setDone = (occurrence: Occurrence, value: boolean) =>
    markDone.mutate(
      { occurrence, done: value },
      { onError: (error) => showError(errorText(error)) },
    );

  const run = (w: Write, giveBack: Editing | null) =>
    write.mutate(w, {
      onSuccess: () => {
        showToast(w.kind === 'delete' ? t('calendar.deleted') : t('calendar.saved'));
        setEditing(null);
        setQuestion(null);
      },
      onError: (error) => {
        showError(errorText(error));
        setQuestion(null);
        // Nothing typed is lost: the editor comes back with its draft.
        if (giveBack) setEditing(giveBack);
      },
    });

  const openNew = useCallback(
    (on: string, options: { startTime?: string; allDay?: boolean } = {}) => {
      const target = writableCalendars(calendars)[0]?.id ?? null;
      setEditing({
        occurrence: null,
        request: {
          existing: null,
          draft: newEventDraft(on, {
            calendarId: target,
            reminders: defaults['calendar.default_reminders'],
            ...options,
          }),
        },
      });
    },
    [calendars],
  );
  const openOccurrence = (occurrence: Occurrence) =>
    setEditing({
      occurrence,
      request: {
        existing: {
          done: look.isDone(occurrence),
          onDone: (d) => setDone(occurrence, d),
          syncError: occurrence.event.gsync_error,
        },
        draft: occurrenceToDraft(occurrence, zone),
      },
    });

  const save = (draft: EventDraft) => {
    if (!editing) return;
    const patch = draftToPatch(draft, zone);
    const kept: Editing = { ...editing, request: { ...editing.request, draft } };
    const occurrence = editing.occurrence;
    if (!occurrence) {
      run({ kind: 'create', input: patch as EventInput }, kept);
    } else if (occurrence.recurring) {
      setEditing(null);
      setQuestion({ action: 'save', occurrence, patch, editing: kept });
    } else {
      run({ kind: 'update', occurrence, patch, mode: 'all' }, kept);
    }
  };
  const remove = () => {
    const occurrence = editing?.occurrence;
    if (!editing || !occurrence) return;
    if (occurrence.recurring) {
      setEditing(null);
      setQuestion({ action: 'delete', occurrence, patch: {}, editing });
    } else {
      run({ kind: 'delete', occurrence, mode: 'all' }, editing);
    }
  };
  const move = (occurrence: Occurrence, patch: EventPatch) => {
    if (occurrence.recurring) setQuestion({ action: 'save', occurrence, patch, editing: null });
    else run({ kind: 'update', occurrence, patch, mode: 'all' }, null);
  };
  const answer = (mode: SeriesMode) => {
    if (!question) return;
    const { occurrence, patch } = question;
    run(
      question.action === 'delete'
        ? { kind: 'delete', occurrence, mode }
        : { kind: 'update', occurrence, patch, mode },
      question.editing,
    );
  };

  const setView = (next: CalendarView) => {
    if (next === view) return;
    saveSetting.mutate(
      { key: 'calendar.view', value: next },
      { onError: (error) => showError(errorText(error)) },
    );
  };
  const openDay = (on: string) => {
    setDate(on);
    setView('day');
  };

  const dialogOpen = editing !== null || question !== null;
  useEffect(() => {
    const create = () => {
      if (!dialogOpen) openNew(view === 'day' ? date : today);
    };
    const onKey = (e: KeyboardEvent) => {
      if (dialogOpen || e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey) return;
      if (isTypingTarget(e.target)) return;
      if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
        e.preventDefault();
        setDate((d) => stepDate(view, d, e.key === 'ArrowLeft' ? -1 : 1));
      } else if (e.key === 't' || e.key === 'T' || e.key === 'е' || e.key === 'Е') {
        e.preventDefault();
        setDate(today);
      } else if (e.key === 'n' || e.key === 'N' || e.key === 'т' || e.key === 'Т') {
        e.preventDefault();
        create();
      }
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener(CREATE_EVENT, create);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener(CREATE_EVENT, create);
    };
  }, [dialogOpen, view, date, today, openNew]);

  let body;
  if (data.isPending) {
    body = <p className="hint">{t('common.loading')}</p>;
  } else if (data.error) {
    body = (
      <p className="error" role="alert">
        {errorText(data.error)}
      </p>
    );
  } else if (view === 'agenda') {
    body = (
      <AgendaList
        date={date}
        occurrences={occurrences}
        look={look}
        onOpen={openOccurrence}
        onDone={setDone}
      />
    );
  } else if (view === 'month') {
    body = (
      <MonthGrid
        date={date}
        occurrences={occurrences}
        today={today}
        look={look}
        onOpen={openOccurrence}
        onMove={move}
        onCreate={openNew}
        onOpenDay={openDay}
      />
    );
  } else {
    body = (
      <TimeGrid
        key={view}
        dates={viewDates(view, date)}
        occurrences={occurrences}
        today={today}
        look={look}
        onOpen={openOccurrence}
        onMove={move}
        onCreate={openNew}
        onOpenDay={view === 'week' ? openDay : undefined}
        periodLabel={periodTitle(localeTag, view, date)}
      />
    );
  }

  return (
    <PageFrame picture="calendar" title={t('calendar.title')} motto={t('hero.calendar')}>
      <div className="cal-page">
        <header className="cal-toolbar">
          <button type="button" onClick={() => setDate(today)}>
            {t('calendar.today')}
          </button>
          <div className="cal-arrows">
            <button
              type="button"
              className="icon"
              aria-label={t('calendar.prev')}
              title={t('calendar.prev')}
              onClick={() => setDate(stepDate(view, date, -1))}
            >
              ‹
            </button>
            <button
              type="button"
              className="icon"
              aria-label={t('calendar.next')}
              title={t('calendar.next')}
              onClick={() => setDate(stepDate(view, date, 1))}
            >
              ›
            </button>
          </div>
          <h2 className="cal-period" aria-live="polite" data-testid="cal-period">
            {periodTitle(localeTag, view, date)}
          </h2>
          <div role="group" aria-label={t('calendar.view')} className="segmented">
            {VIEWS.map((v) => (
              <button key={v} type="button" aria-pressed={view === v} onClick={() => setView(v)}>
                {t(`calendar.views.${v}`)}
              </button>
            ))}
          </div>
          <button
            type="button"
            className="primary"
            aria-keyshortcuts="N"
            onClick={() => openNew(view === 'day' ? date : today)}
          >
            {t('calendar.newEvent')}
          </button>
        </header>
        <div className="cal-body">
          <div className="cal-main" data-view={view}>
            {view !== 'agenda' && data.isSuccess && occurrences.length === 0 ? (
              <p className="cal-empty-note">
                <strong>{t('calendar.noEvents')}</strong> {t('calendar.emptyText')}
              </p>
            ) : null}
            {body}
            <p className="hint cal-keys">{t('calendar.keysHint')}</p>
          </div>
          <aside className="cal-side" aria-label={t('calendar.calendars.title')}>
            <CalendarsPanel calendars={calendars} />
            {buildConfig.googleClientId ? <GcalCalendarCard service={gcalService} /> : null}
          </aside>
        </div>
        {editing ? (
          <EventEditor
            request={editing.request}
            calendars={writable}
            goals={goals.data?.goals ?? []}
            zone={zone}
            busy={write.isPending}
            onSave={save}
            onDelete={editing.occurrence ? remove : undefined}
            onClose={() => setEditing(null)}
          />
        ) : null}
        {question ? (
          <SeriesQuestion
            action={question.action}
            busy={write.isPending}
            onChoose={answer}
            onCancel={() => {
              setQuestion(null);
              if (question.editing) setEditing(question.editing);
            }}
          />
        ) : null}
      </div>
    </PageFrame>
  );
}
