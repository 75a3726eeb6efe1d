// The day snapshots the bot answers from: today's figures, and tomorrow's preview.

import { overloadMinutes } from '../calendar/goal-time';
import type { TextMode } from './schedule';

/** Habits in a snapshot, at most this many. */
export const SNAPSHOT_HABITS = 20;
const HABIT_TITLE_CHARS = 60;
const MONTH_GOALS = 3;

export interface CalendarDayFigures {
  planned_min: number;
  goal_min: number;
  events_total: number;
  events_done: number;
}

export interface SnapshotHabit {
  id: string;
  title: string;
  done: boolean;
}

export interface TodayFigures extends CalendarDayFigures {
  /** Habits scheduled today, in list order. */
  habits: readonly SnapshotHabit[];
  kcal_in: number;
  kcal_out: number;
  distance_m: number;
  kcal_norm: number | null;
  spent_minor: number;
  income_minor: number;
  month_spent_minor: number;
  month_income_minor: number;
  budget_alerts: readonly { name: string; pct: number }[];
}

export interface SnapshotContext {
  mode: TextMode;
  mainCurrency: string;
  /** `calendar.day_overload_hours`. */
  overloadHours: number;
  /** Active goals of the current month, in list order. */
  monthGoalTitles: readonly string[];
}

function firstChars(text: string, n: number): string {
  return Array.from(text).slice(0, n).join('');
}

function calendarPart(day: CalendarDayFigures, ctx: SnapshotContext) {
  return {
    overload_min: overloadMinutes(day.planned_min, ctx.overloadHours),
    goal_min: Math.round(day.goal_min),
    planned_min: Math.round(day.planned_min),
  };
}

function monthGoals(ctx: SnapshotContext): string[] {
  return ctx.mode === 'full' ? ctx.monthGoalTitles.slice(0, MONTH_GOALS) : [];
}

export function todaySnapshot(day: TodayFigures, ctx: SnapshotContext): Record<string, unknown> {
  const full = ctx.mode === 'full';
  return {
    habits: day.habits.slice(0, SNAPSHOT_HABITS).map((h) => ({
      id: h.id,
      title: full ? firstChars(h.title, HABIT_TITLE_CHARS) : null,
      done: h.done,
    })),
    ...calendarPart(day, ctx),
    events_total: day.events_total,
    events_done: day.events_done,
    kcal_in: Math.round(day.kcal_in),
    kcal_out: Math.round(day.kcal_out),
    km: Math.round(day.distance_m / 100) / 10,
    spent_minor: day.spent_minor,
    spent_currency: ctx.mainCurrency,
    kcal_norm: day.kcal_norm,
    income_minor: day.income_minor,
    month_spent_minor: day.month_spent_minor,
    month_income_minor: day.month_income_minor,
    month_goals: monthGoals(ctx),
    budget_alerts: full ? day.budget_alerts.map((a) => ({ name: a.name, pct: a.pct })) : [],
  };
}

/** Tomorrow's preview: only the calendar's figures are real, the rest is zero. */
export function previewSnapshot(
  day: CalendarDayFigures,
  ctx: SnapshotContext,
): Record<string, unknown> {
  return {
    ...calendarPart(day, ctx),
    events_total: day.events_total,
    events_done: 0,
    kcal_in: 0,
    kcal_out: 0,
    km: 0,
    spent_minor: 0,
    spent_currency: ctx.mainCurrency,
    month_goals: monthGoals(ctx),
    preview: true,
  };
}
