// Series of the "Графики" tab and the linked-metric readers goals use, over plain rows.

import { roundTo } from '../round';
import { addDays, weekStart } from '../tasks/days';
import type { ActivityKind } from './activity';
import { weightMovingAverage, type WeightRow } from './body';

export const WEIGHT_PERIOD_MONTHS = [1, 3, 6, 12] as const;
export const CHART_DAYS = 30;

/** First day of the weight chart: round(months × 30.4) days before today. */
export function weightChartFrom(today: string, months: number): string {
  return addDays(today, -roundTo(months * 30.4));
}

/** First day of the 30-day charts (today included). */
export function chartFrom(today: string, days = CHART_DAYS): string {
  return addDays(today, -(days - 1));
}

export type ChartSeries<T> = { status: 'too_few' | 'empty' } | { status: 'ok'; points: T[] };

/** Measurements with the 7-day mean; fewer than 2 cannot draw a line. */
export function weightSeries(
  rows: readonly WeightRow[],
): ChartSeries<{ date: string; kg: number; avg: number }> {
  if (rows.length < 2) return { status: 'too_few' };
  return { status: 'ok', points: weightMovingAverage(rows) };
}

export interface DayKcal {
  date: string;
  eaten: number;
  burned: number;
}

/** Calories per day with the target line (the target for today); no days → empty. */
export function calorieSeries(
  days: readonly DayKcal[],
  target: number | null,
): { status: 'empty' } | { status: 'ok'; points: DayKcal[]; target: number | null } {
  if (days.length === 0) return { status: 'empty' };
  return { status: 'ok', points: [...days], target };
}

/** Every day of the range with its water (0 when nothing), ascending. */
export function waterSeries(
  rows: readonly { date: string; ml: number }[],
  from: string,
  to: string,
): { date: string; ml: number }[] {
  const byDay = new Map(rows.map((r) => [r.date, r.ml]));
  const out: { date: string; ml: number }[] = [];
  for (let d = from; d <= to; d = addDays(d, 1)) out.push({ date: d, ml: byDay.get(d) ?? 0 });
  return out;
}

/** Guide lines of the vitals chart, mmHg. */
export const VITALS_GUIDES = [140, 90] as const;

export function vitalsSeries<T>(rows: readonly T[]): ChartSeries<T> {
  return rows.length < 2 ? { status: 'too_few' } : { status: 'ok', points: [...rows] };
}

/** Rows of a chart's table view: newest first. */
export function newestFirst<T extends { date: string }>(rows: readonly T[]): T[] {
  return [...rows].sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

export interface DistanceRow {
  date: string;
  type: ActivityKind;
  distance_m: number;
}

export interface WeekDistance {
  week: string;
  run: number;
  walk: number;
  swim: number;
}

/**
 * Kilometres of run, walk and swim per Monday week: 12 weeks, the first holding the day 77
 * days before today, the current one last. Each day adds as round((sum + m ÷ 1000) × 100) ÷ 100;
 * own kinds have no distance and are left out.
 */
export function weeklyDistance(rows: readonly DistanceRow[], today: string): WeekDistance[] {
  const weeks: WeekDistance[] = [];
  const index = new Map<string, WeekDistance>();
  for (let w = weekStart(addDays(today, -77)); w <= today; w = addDays(w, 7)) {
    const week = { week: w, run: 0, walk: 0, swim: 0 };
    weeks.push(week);
    index.set(w, week);
  }
  const sorted = [...rows].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  for (const r of sorted) {
    if (r.type === 'custom' || r.date > today) continue;
    const week = index.get(weekStart(r.date));
    if (week) week[r.type] = roundTo((week[r.type] + r.distance_m / 1000) * 100) / 100;
  }
  return weeks;
}

export type ActivityMetric = 'run_km' | 'walk_km' | 'swim_m';

const METRIC_KIND: Readonly<Record<ActivityMetric, 'run' | 'walk' | 'swim'>> = {
  run_km: 'run',
  walk_km: 'walk',
  swim_m: 'swim',
};

/**
 * A distance goal's value: metres of the kind's non-deleted workouts dated within the period
 * (both ends included), in km for run and walk and in metres for swim.
 */
export function activityMetricValue(
  metric: ActivityMetric,
  rows: readonly {
    date: string;
    type: ActivityKind;
    distance_m: number | null;
    deleted_at?: string | null;
  }[],
  from: string,
  to: string,
): number {
  const kind = METRIC_KIND[metric];
  const metres = rows
    .filter((r) => !r.deleted_at && r.type === kind && r.date >= from && r.date <= to)
    .reduce((s, r) => s + (r.distance_m ?? 0), 0);
  return metric === 'swim_m' ? metres : metres / 1000;
}
