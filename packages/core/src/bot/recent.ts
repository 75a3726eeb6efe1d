// The recent entries the bot reports from: money of yesterday and today, food and workouts of
// three days, the open tasks of today and tomorrow and those done today, and the references of
// bot entries that have arrived.

import { addDays } from '../tasks/days';

export interface RecentTransaction {
  id: string;
  kind: 'income' | 'expense';
  date: string;
  comment: string | null;
  amount_minor: number;
  currency: string;
  /** Converted to the main currency, null without a rate. */
  amount_main_minor: number | null;
  /** In the interface language. */
  category: string;
  origin_ref: string | null;
}

export interface RecentFood {
  id: string;
  date: string;
  title: string;
  kcal: number;
  grams: number | null;
  meal: string | null;
  origin_ref: string | null;
}

export interface RecentWorkout {
  id: string;
  date: string;
  /** Own kind's name, or the built-in kind's name in the interface language. */
  title: string;
  kcal: number | null;
  duration_sec: number | null;
  origin_ref: string | null;
}

export interface RecentTask {
  id: string;
  title: string;
  status: string;
  due_date: string | null;
  due_time: string | null;
  /** Local date of completion, when done. */
  done_date: string | null;
  origin_ref: string | null;
}

export interface RecentInput {
  today: string;
  mainCurrency: string;
  transactions: readonly RecentTransaction[];
  food: readonly RecentFood[];
  workouts: readonly RecentWorkout[];
  /** Open tasks and those done lately, as the task list loads them. */
  tasks: readonly RecentTask[];
}

export interface RecentPayload {
  enabled: boolean;
  main_currency: string;
  dates: string[];
  entries: Record<string, unknown>[];
  applied_refs: string[];
}

/** With the reports off the service is told to forget. */
export function recentOff(mainCurrency: string): RecentPayload {
  return { enabled: false, main_currency: mainCurrency, dates: [], entries: [], applied_refs: [] };
}

const NONE = {
  amount_minor: null,
  currency: null,
  amount_main_minor: null,
  kcal: null,
  grams: null,
  minutes: null,
  meal: null,
  category: null,
};

export function recentPayload(input: RecentInput): RecentPayload {
  const { today } = input;
  const yesterday = addDays(today, -1);
  const tomorrow = addDays(today, 1);
  const threeDays = new Set([yesterday, today, tomorrow]);
  const entries: Record<string, unknown>[] = [];
  const refs = new Set<string>();
  const keepRef = (r: string | null) => {
    if (r) refs.add(r);
  };

  for (const t of input.transactions) {
    if (t.date < yesterday || t.date > today) continue;
    keepRef(t.origin_ref);
    entries.push({
      ...NONE,
      ref: t.id,
      date: t.date,
      kind: t.kind,
      title: t.comment ?? '',
      amount_minor: t.amount_minor,
      currency: t.currency,
      amount_main_minor: t.amount_main_minor,
      category: t.category,
    });
  }
  for (const f of input.food) {
    if (!threeDays.has(f.date)) continue;
    keepRef(f.origin_ref);
    entries.push({
      ...NONE,
      ref: f.id,
      date: f.date,
      kind: 'food',
      title: f.title,
      kcal: f.kcal,
      grams: f.grams,
      meal: f.meal,
    });
  }
  for (const w of input.workouts) {
    if (!threeDays.has(w.date)) continue;
    keepRef(w.origin_ref);
    entries.push({
      ...NONE,
      ref: w.id,
      date: w.date,
      kind: 'activity',
      title: w.title,
      kcal: w.kcal,
      minutes: w.duration_sec === null ? null : Math.round(w.duration_sec / 60),
    });
  }
  const task = (t: RecentTask, ref: string, date: string, category: string | null) => ({
    ...NONE,
    ref,
    date,
    kind: 'task',
    title: t.title,
    meal: t.due_time,
    category,
  });
  for (const t of input.tasks) {
    keepRef(t.origin_ref);
    if (t.status === 'open' && t.due_date) {
      if (t.due_date <= today) {
        entries.push(task(t, t.id, today, t.due_date < today ? 'overdue' : null));
      }
      if (t.due_date <= tomorrow) {
        entries.push(task(t, `${t.id}:next`, tomorrow, t.due_date < tomorrow ? 'overdue' : null));
      }
    } else if (t.status === 'done' && t.done_date === today) {
      entries.push(task(t, t.id, today, 'done'));
    }
  }
  return {
    enabled: true,
    main_currency: input.mainCurrency,
    dates: [tomorrow, today, yesterday],
    entries,
    applied_refs: [...refs],
  };
}
