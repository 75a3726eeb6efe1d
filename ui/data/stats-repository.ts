// The account page's statistics of a month: each figure one read over the sections' tables.

import { localDayBounds, mondayOf, addDays, periodStats } from '@core/calendar';
import {
  isCurrency,
  moneyTotals,
  type Currency,
  type Money,
  type MoneyTotals,
} from '@core/finance';
import type { ActivityKind } from '@core/health';
import { roundTo } from '@core/round';
import { directPercent, monthSpan } from '@core/today';
import type { CalendarRepository } from './calendar-repository';
import type { DatabaseClient } from './database-client';
import type { FinanceRepository } from './finance-repository';
import type { SettingsRepository } from './settings-repository';

export interface ActivityLine {
  type: ActivityKind;
  name: string | null;
  n: number;
  distance_m: number;
  duration_sec: number;
}

export interface GoalTimeFigure {
  minutes: number;
  /** Direct share in per cent; null without goal time. */
  directPct: number | null;
}

export class StatsRepository {
  constructor(
    private readonly db: DatabaseClient,
    private readonly parts: {
      calendar: CalendarRepository;
      finance: FinanceRepository;
      settings: SettingsRepository;
    },
  ) {}

  /** Every date on which something was recorded. */
  async activeDates(): Promise<string[]> {
    const rows = await this.db.query<{ d: string }>(
      'SELECT date AS d FROM health_food WHERE deleted_at IS NULL ' +
        'UNION SELECT date FROM health_activity WHERE deleted_at IS NULL ' +
        'UNION SELECT date FROM fin_transactions WHERE deleted_at IS NULL ' +
        'UNION SELECT date FROM health_weight ' +
        'UNION SELECT date FROM diary_entries WHERE deleted_at IS NULL ' +
        'UNION SELECT date FROM journal_entries WHERE deleted_at IS NULL ' +
        'UNION SELECT date FROM journal_notes WHERE deleted_at IS NULL ' +
        "UNION SELECT substr(done_at, 1, 10) FROM tasks WHERE deleted_at IS NULL AND status = 'done' AND done_at IS NOT NULL " +
        'UNION SELECT substr(done_at, 1, 10) FROM event_done',
    );
    return rows.map((r) => r.d);
  }

  async goals(month: string): Promise<{ active: number; doneMonth: number; doneYear: number }> {
    const [row] = await this.db.query<{ active: number; m: number; y: number }>(
      "SELECT COALESCE(SUM(status = 'active'), 0) AS active, " +
        "COALESCE(SUM(status = 'done' AND substr(updated_at, 1, 7) = ?), 0) AS m, " +
        "COALESCE(SUM(status = 'done' AND substr(updated_at, 1, 4) = ?), 0) AS y " +
        'FROM goals WHERE deleted_at IS NULL',
      [month, month.slice(0, 4)],
    );
    return { active: row?.active ?? 0, doneMonth: row?.m ?? 0, doneYear: row?.y ?? 0 };
  }

  async tasksDone(first: string, last: string): Promise<number> {
    const [row] = await this.db.query<{ n: number }>(
      "SELECT COUNT(*) AS n FROM tasks WHERE status = 'done' AND deleted_at IS NULL AND substr(done_at, 1, 10) BETWEEN ? AND ?",
      [first, last],
    );
    return row?.n ?? 0;
  }

  /** The month's workouts per kind (and own kind), most frequent first. */
  activity(first: string, last: string): Promise<ActivityLine[]> {
    return this.db.query<ActivityLine>(
      'SELECT a.type AS type, t.name AS name, COUNT(*) AS n, COALESCE(SUM(a.distance_m), 0) AS distance_m, ' +
        'COALESCE(SUM(a.duration_sec), 0) AS duration_sec FROM health_activity a ' +
        'LEFT JOIN health_activity_types t ON t.id = a.custom_type_id ' +
        'WHERE a.deleted_at IS NULL AND a.date BETWEEN ? AND ? ' +
        'GROUP BY a.type, a.custom_type_id ORDER BY n DESC, a.type',
      [first, last],
    );
  }

  /** The month's last weight and its change from the latest before the month (or the first in it). */
  async weightChange(first: string, last: string): Promise<{ last: number; delta: number } | null> {
    const [row] = await this.db.query<{
      last: number | null;
      before: number | null;
      first: number | null;
    }>(
      'SELECT (SELECT kg FROM health_weight WHERE date BETWEEN ? AND ? ORDER BY date DESC LIMIT 1) AS last, ' +
        '(SELECT kg FROM health_weight WHERE date < ? ORDER BY date DESC LIMIT 1) AS before, ' +
        '(SELECT kg FROM health_weight WHERE date BETWEEN ? AND ? ORDER BY date LIMIT 1) AS first',
      [first, last, first, first, last],
    );
    if (row?.last == null) return null;
    const base = row.before ?? row.first ?? row.last;
    return { last: row.last, delta: roundTo(roundTo(row.last - base, 6), 1) };
  }

  async diary(first: string, last: string): Promise<{ n: number; mood: number | null }> {
    const [row] = await this.db.query<{ n: number; mood: number | null }>(
      'SELECT COUNT(*) AS n, ROUND(AVG(mood), 1) AS mood FROM diary_entries WHERE deleted_at IS NULL AND date BETWEEN ? AND ?',
      [first, last],
    );
    return { n: row?.n ?? 0, mood: row?.mood ?? null };
  }

  async money(first: string, last: string): Promise<MoneyTotals & { currency: Currency }> {
    const [rows, rates, main] = await Promise.all([
      this.db.query<Money>(
        'SELECT kind, amount_minor, currency, date, category_id FROM fin_transactions WHERE deleted_at IS NULL AND date BETWEEN ? AND ?',
        [first, last],
      ),
      this.parts.finance.fxTable(),
      this.parts.settings.get('finance.main_currency'),
    ]);
    const currency: Currency = isCurrency(main) ? main : 'USD';
    return { ...moneyTotals(rows, currency, rates), currency };
  }

  /** Goal time of the current week and month over every calendar, ticked or not. */
  async goalTime(
    today: string,
    zone: string,
  ): Promise<{ week: GoalTimeFigure; month: GoalTimeFigure }> {
    const monday = mondayOf(today);
    const [firstDay, nextMonth] = monthSpan(today.slice(0, 7));
    const week: [number, number] = [
      localDayBounds(monday, zone)[0],
      localDayBounds(addDays(monday, 7), zone)[0],
    ];
    const month: [number, number] = [
      localDayBounds(firstDay, zone)[0],
      localDayBounds(nextMonth, zone)[0],
    ];
    const from = Math.min(week[0], month[0]);
    const to = Math.max(week[1], month[1]);
    const occurrences = (await this.parts.calendar.occurrences(from, to, undefined, true)).filter(
      (o) => o.event.goal_id,
    );
    const figure = ([f, t]: [number, number]): GoalTimeFigure => {
      const s = periodStats(occurrences, f, t);
      return { minutes: s.goal_min, directPct: directPercent(s.goal_min, s.direct_min) };
    };
    return { week: figure(week), month: figure(month) };
  }
}
