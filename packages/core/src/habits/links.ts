// What habits give to goals and to the messenger bot.

import { todayLocal } from '../time';
import { addDays } from '../tasks/days';
import { isScheduled, type HabitSchedule } from './model';

/** One ticked day of a habit linked to a goal, with the goal's creation instant. */
export interface GoalTickRow {
  goal_id: string;
  date: string;
  goal_created_at: string;
}

/**
 * Ticks per goal for `habit` goals: every given tick dated on or after the local date of the
 * goal's creation. The rows are the ticks (done) of non-deleted habits, archived ones included.
 */
export function habitGoalTicks(
  rows: readonly GoalTickRow[],
  timeZone: string,
): Map<string, number> {
  const firstDay = new Map<string, string>();
  const counts = new Map<string, number>();
  for (const r of rows) {
    let from = firstDay.get(r.goal_id);
    if (from === undefined) {
      from = todayLocal(r.goal_created_at, timeZone);
      firstDay.set(r.goal_id, from);
    }
    if (r.date >= from) counts.set(r.goal_id, (counts.get(r.goal_id) ?? 0) + 1);
  }
  return counts;
}

/** Days the bot reminds of a habit: each of the next seven from today that is due and unticked. */
export function habitReminderDates(
  schedule: HabitSchedule,
  ticks: ReadonlySet<string>,
  today: string,
): string[] {
  const dates: string[] = [];
  for (let i = 0; i < 7; i += 1) {
    const d = addDays(today, i);
    if (isScheduled(schedule, d) && !ticks.has(d)) dates.push(d);
  }
  return dates;
}
