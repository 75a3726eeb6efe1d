// A date that steps day by day, for the long walks of streaks and grids: one Date moved in
// place instead of parsing and formatting a date text at every step.

import { dateKey, daysBetween } from '../tasks/days';

const DAY_MS = 86_400_000;

export class DayCursor {
  private readonly at: Date;
  /** "YYYY-MM-DD" of the current day. */
  date = '';
  /** ISO weekday of the current day, Monday = 1. */
  weekday = 1;

  constructor(date: string) {
    this.at = new Date(daysBetween('1970-01-01', date) * DAY_MS);
    this.sync();
  }

  /** Moves `days` calendar days on (back when negative). */
  step(days: number): void {
    this.at.setUTCDate(this.at.getUTCDate() + days);
    this.sync();
  }

  private sync(): void {
    const d = this.at;
    this.date = dateKey(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate());
    const w = d.getUTCDay();
    this.weekday = w === 0 ? 7 : w;
  }
}
