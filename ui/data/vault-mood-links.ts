// Mood links across the whole vault: the diary's days with a mood against day tags derived
// from other sections. Computed on this device only; each section's rows come through its own
// repository where it has a reader (completed tasks do not have one yet), and a provider in
// @core/diary turns them into day tags.

import {
  derivedMoodLinks,
  goalEventDayTags,
  habitDayTags,
  mergeDayTags,
  moodLinkWindow,
  spendingDayTags,
  taskDayTags,
  workoutDayTags,
  type DayTags,
  type MoodLink,
} from '@core/diary';
import { convertMinor, isCurrency } from '@core/finance';
import { addDays } from '@core/tasks';
import type { CalendarRepository } from './calendar-repository';
import type { DatabaseClient } from './database-client';
import type { DiaryRepository } from './diary-repository';
import type { FinanceRepository } from './finance-repository';
import type { HabitRepository } from './habits-repository';
import type { HealthRepository } from './health-repository';

/** One section's day tags over the dates `from`–`to` (local days in `zone`). */
export type DayTagSource = (range: { from: string; to: string; zone: string }) => Promise<DayTags>;

export interface VaultSources {
  db: DatabaseClient;
  habits: HabitRepository;
  health: Pick<HealthRepository, 'activityDates'>;
  calendar: CalendarRepository;
  finance: FinanceRepository;
  /** The currency spending is compared in (`finance.main_currency`). */
  mainCurrency: () => Promise<string>;
}

/** The sources of the sections built so far; later sections append theirs. */
export function vaultDayTagSources(s: VaultSources): DayTagSource[] {
  return [
    async ({ from }) => {
      const byHabit = await s.habits.doneSince(from);
      const checks = [...byHabit].flatMap(([habit_id, dates]) =>
        [...dates].map((date) => ({ habit_id, date, done: true })),
      );
      return habitDayTags(checks);
    },
    async ({ from, to }) =>
      workoutDayTags((await s.health.activityDates(from, to)).map((date) => ({ date }))),
    async ({ from, to }) => {
      const [rows, rates, currency] = await Promise.all([
        s.finance.listTransactions({ from, to, kind: 'expense' }),
        s.finance.fxTable(),
        s.mainCurrency(),
      ]);
      if (!isCurrency(currency)) return new Map();
      const expenses = rows.flatMap((r) => {
        if (!isCurrency(r.currency)) return [];
        const amount = convertMinor(r.amount_minor, r.currency, currency, r.date, rates);
        return amount === null ? [] : [{ date: r.date, amount }];
      });
      return spendingDayTags(expenses);
    },
    async ({ from, to, zone }) => {
      // A day of margin on both sides: the zone decides which local day a completion is.
      const rows = await s.db.query<{ done_at: string | null }>(
        "SELECT done_at FROM tasks WHERE deleted_at IS NULL AND status = 'done' AND done_at >= ? AND done_at < ?",
        [`${addDays(from, -1)}T00:00:00.000Z`, `${addDays(to, 2)}T00:00:00.000Z`],
      );
      return taskDayTags(rows, zone);
    },
    async ({ from, to, zone }) => {
      const occurrences = await s.calendar.occurrences(
        `${addDays(from, -1)}T00:00:00.000Z`,
        `${addDays(to, 2)}T00:00:00.000Z`,
        undefined,
        true,
      );
      return goalEventDayTags(
        occurrences.map((o) => ({
          goal_id: o.event.goal_id ?? null,
          start: o.start,
          allDay: o.allDay,
          startDate: o.startDate,
        })),
        zone,
      );
    },
  ];
}

/** The second list of mood links: the same rule and window over the derived tags. */
export async function vaultMoodLinks(
  diary: DiaryRepository,
  sources: readonly DayTagSource[],
  today: string,
  zone: string,
): Promise<MoodLink[]> {
  const range = { ...moodLinkWindow(today), zone };
  // The reads go out together; the host answers them in turn without waiting on the interface.
  const [days, maps] = await Promise.all([
    diary.daysBetween(range.from, range.to),
    Promise.all(sources.map((source) => source(range))),
  ]);
  return derivedMoodLinks(days, mergeDayTags(maps));
}
