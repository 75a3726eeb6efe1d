// The shape of a habit and its schedule as stored and as read.

import { isoWeekday } from '../tasks/days';

export const HABIT_SCHEDULE_TYPES = ['daily', 'weekdays', 'times_per_week'] as const;
export type HabitScheduleType = (typeof HABIT_SCHEDULE_TYPES)[number];

/** A row of `habits` with its flags as booleans. */
export interface Habit {
  id: string;
  title: string;
  min_version: string | null;
  schedule_type: HabitScheduleType;
  schedule_json: string | null;
  goal_id: string | null;
  remind_at: string | null;
  streaks_enabled: boolean;
  archived: boolean;
  sort: number;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

/** The writable columns of `habits`. */
export type HabitFields = Omit<Habit, 'id' | 'created_at' | 'updated_at' | 'deleted_at'>;

export type HabitSchedule =
  | { type: 'daily' }
  /** ISO weekdays, Monday = 1. */
  | { type: 'weekdays'; days: number[] }
  | { type: 'times_per_week'; times: number };

/** Weekly count of a new habit and of a damaged one. */
export const DEFAULT_TIMES_PER_WEEK = 3;
/** Weekdays of a new weekday habit: Monday to Friday. */
export const NEW_HABIT_WEEKDAYS: readonly number[] = Object.freeze([1, 2, 3, 4, 5]);

function parseJson(text: string | null | undefined): unknown {
  if (typeof text !== 'string') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** True iff the value is an ISO weekday number 1–7. */
export function isIsoWeekday(value: unknown): value is number {
  return Number.isInteger(value) && (value as number) >= 1 && (value as number) <= 7;
}

/**
 * The schedule of a stored habit. Damaged JSON never fails: a weekday list keeps only the
 * integers 1–7 (empty when unreadable), a weekly count outside 1–7 or unreadable reads as 3.
 */
export function readSchedule(type: string, json: string | null | undefined): HabitSchedule {
  const parsed = parseJson(json);
  if (type === 'weekdays') {
    return { type, days: Array.isArray(parsed) ? parsed.filter(isIsoWeekday) : [] };
  }
  if (type === 'times_per_week') {
    const times =
      parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)
        ? (parsed as { times?: unknown }).times
        : undefined;
    return { type, times: isIsoWeekday(times) ? times : DEFAULT_TIMES_PER_WEEK };
  }
  return { type: 'daily' };
}

/** The stored `schedule_json` of a schedule. */
export function scheduleJson(schedule: HabitSchedule): string | null {
  if (schedule.type === 'weekdays') {
    return JSON.stringify([...new Set(schedule.days.filter(isIsoWeekday))].sort((a, b) => a - b));
  }
  if (schedule.type === 'times_per_week') return JSON.stringify({ times: schedule.times });
  return null;
}

/** Whether the habit is due on the date; a weekly count lets every day count. */
export function isScheduled(schedule: HabitSchedule, date: string): boolean {
  return isScheduledOn(schedule, isoWeekday(date));
}

/** Whether the habit is due on a day of this ISO weekday. */
export function isScheduledOn(schedule: HabitSchedule, weekday: number): boolean {
  return schedule.type !== 'weekdays' || schedule.days.includes(weekday);
}

/** The first day of a habit: the UTC date of its creation instant. */
export function habitStart(createdAt: string): string {
  return createdAt.slice(0, 10);
}
