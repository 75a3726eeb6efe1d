// The year grid of ticks: 53 Monday-to-Sunday columns ending with the current week.

import { addDays, weekStart } from '../tasks/days';
import { DayCursor } from './cursor';
import { isScheduledOn, type HabitSchedule } from './model';

export const GRID_WEEKS = 53;

/** 'future' blank, 'done' ticked, 'due' scheduled and unticked, 'off' not scheduled. */
export type GridCellState = 'future' | 'done' | 'due' | 'off';

export interface GridCell {
  date: string;
  state: GridCellState;
}

/** Columns oldest first, each Monday to Sunday; the first day is 370 days before the last. */
export function habitGrid(
  schedule: HabitSchedule,
  ticks: ReadonlySet<string>,
  today: string,
): GridCell[][] {
  const day = new DayCursor(addDays(weekStart(today), 6 - 370));
  const columns: GridCell[][] = [];
  for (let w = 0; w < GRID_WEEKS; w += 1) {
    const column: GridCell[] = [];
    for (let d = 0; d < 7; d += 1) {
      const date = day.date;
      let state: GridCellState;
      if (date > today) state = 'future';
      else if (ticks.has(date)) state = 'done';
      else state = isScheduledOn(schedule, day.weekday) ? 'due' : 'off';
      column.push({ date, state });
      day.step(1);
    }
    columns.push(column);
  }
  return columns;
}

/** Days of ticks the habits query reads back: enough for the grid and every statistic. */
export const HABIT_HISTORY_DAYS = 371;
