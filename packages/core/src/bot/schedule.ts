// The bot's reminder schedule for the next seven days, assembled from every section's sources.
// Items carry the key text of their reference; the caller hashes it into `ref`.

import { Temporal } from 'temporal-polyfill';
import type { Occurrence } from '../calendar/model';
import { habitReminderDates } from '../habits/links';
import { readSchedule, type Habit } from '../habits/model';

export type TextMode = 'full' | 'hidden';

export const SCHEDULE_DAYS = 7;

export interface ScheduleItem {
  /** Parts joined by "|"; `ref` is made from it. */
  key: string;
  start: string;
  remind_at: string[];
  title: string | null;
  goal_title: string | null;
  night: false;
}

/** One medicine dose with its reminder on, for a date of the window. */
export interface MedicineDose {
  medicineId: string;
  name: string;
  dose: string | null;
  date: string;
  /** "HH:MM" local time. */
  time: string;
}

/** A reminder another section worked out (recurring payments, business dates). */
export interface FixedReminder {
  keyText: string;
  at: string;
  fullTitle: string;
  hiddenTitle: string;
}

export interface HabitWithTicks {
  habit: Pick<
    Habit,
    | 'id'
    | 'title'
    | 'min_version'
    | 'schedule_type'
    | 'schedule_json'
    | 'remind_at'
    | 'archived'
    | 'deleted_at'
  >;
  /** Dates ticked done. */
  ticks: ReadonlySet<string>;
}

export interface ScheduleSources {
  /** Occurrences from now to now + 7 days (all calendars). */
  occurrences: readonly Occurrence[];
  goalTitles: ReadonlyMap<string, string>;
  medicineDoses: readonly MedicineDose[];
  fixed: readonly FixedReminder[];
  habits: readonly HabitWithTicks[];
}

export interface ScheduleContext {
  now: number;
  today: string;
  timeZone: string;
  mode: TextMode;
  /** "Приём лекарства" and "Сделано сегодня" in the interface language. */
  hiddenMedicine: string;
  hiddenHabit: string;
}

const MED = '💊 ';
const HABIT = '🔁 ';

function localInstant(date: string, hhmm: string, timeZone: string): string | null {
  const m = /^(\d{2}):(\d{2})/.exec(hhmm);
  if (!m) return null;
  try {
    const zdt = Temporal.PlainDateTime.from(`${date}T${m[1]}:${m[2]}`).toZonedDateTime(timeZone);
    return new Date(zdt.epochMilliseconds).toISOString();
  } catch {
    return null;
  }
}

function addDays(date: string, n: number): string {
  return Temporal.PlainDate.from(date).add({ days: n }).toString();
}

function withDetail(head: string, detail: string | null | undefined): string {
  const d = detail?.trim();
  return d ? `${head} — ${d}` : head;
}

/**
 * The schedule items in time order: timed occurrences with reminders, medicine doses, recurring
 * payments and business dates, and habit reminders on due days not yet ticked. Nothing whose
 * time is not after `now`; in hidden mode no title of the user leaves.
 */
export function buildSchedule(src: ScheduleSources, ctx: ScheduleContext): ScheduleItem[] {
  const full = ctx.mode === 'full';
  const horizon = ctx.now + SCHEDULE_DAYS * 86_400_000;
  const items: ScheduleItem[] = [];
  const push = (item: Omit<ScheduleItem, 'night'>) => {
    if (Date.parse(item.start) > ctx.now) items.push({ ...item, night: false });
  };

  for (const o of src.occurrences) {
    const start = Date.parse(o.start);
    if (o.allDay || start >= horizon) continue;
    const offsets = [...new Set(o.event.reminders ?? [])].filter(
      (m) => typeof m === 'number' && Number.isFinite(m),
    );
    if (offsets.length === 0) continue;
    const goal = o.event.goal_id ? (src.goalTitles.get(o.event.goal_id) ?? null) : null;
    push({
      key: `${o.event.id}|${o.key}`,
      start: new Date(start).toISOString(),
      remind_at: offsets
        .sort((a, b) => b - a)
        .map((m) => new Date(start - m * 60_000).toISOString()),
      title: full ? o.event.title : null,
      goal_title: full ? goal : null,
    });
  }

  const lastDay = addDays(ctx.today, SCHEDULE_DAYS - 1);
  for (const d of src.medicineDoses) {
    if (d.date < ctx.today || d.date > lastDay) continue;
    const at = localInstant(d.date, d.time, ctx.timeZone);
    if (!at) continue;
    push({
      key: `med|${d.medicineId}|${d.date}|${d.time}`,
      start: at,
      remind_at: [at],
      title: full ? withDetail(MED + d.name, d.dose) : MED + ctx.hiddenMedicine,
      goal_title: null,
    });
  }

  for (const f of src.fixed) {
    push({
      key: f.keyText,
      start: f.at,
      remind_at: [f.at],
      title: full ? f.fullTitle : f.hiddenTitle,
      goal_title: null,
    });
  }

  for (const { habit, ticks } of src.habits) {
    if (habit.archived || habit.deleted_at || !habit.remind_at) continue;
    const schedule = readSchedule(habit.schedule_type, habit.schedule_json);
    for (const date of habitReminderDates(schedule, ticks, ctx.today)) {
      const at = localInstant(date, habit.remind_at, ctx.timeZone);
      if (!at) continue;
      push({
        key: `habit|${habit.id}|${date}`,
        start: at,
        remind_at: [at],
        title: full ? withDetail(HABIT + habit.title, habit.min_version) : HABIT + ctx.hiddenHabit,
        goal_title: null,
      });
    }
  }

  return items.sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
}
