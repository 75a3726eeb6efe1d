// The weekly review: its answers, one row per week, and the figures of a week read from the
// other sections' tables.

import { isCurrency, moneyTotals, type Currency, type Money } from '@core/finance';
import { readSchedule } from '@core/habits';
import { addDays } from '@core/tasks';
import {
  countDoneInWeek,
  doneGoalMinutes,
  meanMood,
  weekBounds,
  weekHabitsPercent,
  weekWeight,
  type WeightFigure,
} from '@core/today';
import type { CalendarRepository } from './calendar-repository';
import type { DatabaseClient } from './database-client';
import type { FinanceRepository } from './finance-repository';
import type { SettingsRepository } from './settings-repository';
import type { SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export interface WeeklyReview {
  id: string;
  week_start: string;
  wins: string | null;
  lessons: string | null;
  focus: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export interface WeekAnswers {
  wins: string;
  lessons: string;
  focus: string;
}

export interface WeekFigures {
  goalMinutes: number;
  /** The goals with the most minutes, at most six. */
  goals: { id: string; title: string; minutes: number }[];
  tasksDone: number;
  habitsPercent: number | null;
  weight: WeightFigure;
  currency: Currency;
  expense: number;
  income: number;
  mood: number | null;
}

const TOP_GOALS = 6;

export class WeeklyReviewRepository {
  private readonly rows: TableRepository<WeeklyReview, Partial<WeeklyReview>>;

  constructor(
    private readonly db: DatabaseClient,
    private readonly parts: {
      calendar: CalendarRepository;
      finance: FinanceRepository;
      settings: SettingsRepository;
    },
    deps: TableRepositoryDeps = {},
  ) {
    this.rows = new TableRepository(
      db,
      {
        table: 'weekly_reviews',
        columns: ['week_start', 'wins', 'lessons', 'focus'],
        orderBy: 'week_start DESC',
        fromRow: (r: SqlRow) => r as unknown as WeeklyReview,
      },
      deps,
    );
  }

  /** The first non-deleted review of the week (by creation), or null. */
  async forWeek(monday: string): Promise<WeeklyReview | null> {
    const [row] = await this.db.query<WeeklyReview>(
      'SELECT * FROM weekly_reviews WHERE week_start = ? AND deleted_at IS NULL ORDER BY created_at, id LIMIT 1',
      [monday],
    );
    return row ?? null;
  }

  /** Updates the week's review when there is one, otherwise creates it; blanks become NULL. */
  async save(monday: string, answers: WeekAnswers): Promise<WeeklyReview> {
    const fields = {
      wins: answers.wins.trim() || null,
      lessons: answers.lessons.trim() || null,
      focus: answers.focus.trim() || null,
    };
    const found = await this.forWeek(monday);
    return found
      ? this.rows.update(found.id, fields)
      : this.rows.create({ week_start: monday, ...fields });
  }

  /** The six figures of the week from Monday in the zone. */
  async figures(monday: string, zone: string): Promise<WeekFigures> {
    const sunday = addDays(monday, 6);
    const [from, to] = weekBounds(monday, zone);
    // Completion instants a day either side of the span; the zone decides the date.
    const doneFrom = new Date(from - 86_400_000).toISOString();
    const doneTo = new Date(to + 86_400_000).toISOString();
    const [goals, occurrences, done, tasks, habits, checks, weights, money, rates, main, moods] =
      await Promise.all([
        this.db.query<{ id: string; title: string }>(
          'SELECT id, title FROM goals WHERE deleted_at IS NULL',
        ),
        this.parts.calendar.occurrences(from, to),
        this.parts.calendar.doneSet(from, to),
        this.db.query<{ done_at: string | null }>(
          "SELECT done_at FROM tasks WHERE deleted_at IS NULL AND status = 'done' AND done_at >= ? AND done_at < ?",
          [doneFrom, doneTo],
        ),
        this.db.query<{ id: string; schedule_type: string; schedule_json: string | null }>(
          'SELECT id, schedule_type, schedule_json FROM habits WHERE deleted_at IS NULL AND archived = 0',
        ),
        this.db.query<{ habit_id: string; date: string }>(
          'SELECT habit_id, date FROM habit_checks WHERE done = 1 AND date >= ? AND date <= ?',
          [monday, sunday],
        ),
        this.db.query<{ sunday: number | null; before: number | null }>(
          'SELECT (SELECT kg FROM health_weight WHERE date <= ? ORDER BY date DESC LIMIT 1) AS sunday, ' +
            '(SELECT kg FROM health_weight WHERE date < ? ORDER BY date DESC LIMIT 1) AS before',
          [sunday, monday],
        ),
        this.db.query<Money>(
          'SELECT kind, amount_minor, currency, date, category_id FROM fin_transactions WHERE deleted_at IS NULL AND date >= ? AND date <= ?',
          [monday, sunday],
        ),
        this.parts.finance.fxTable(),
        this.parts.settings.get('finance.main_currency'),
        this.db.query<{ mood: number }>(
          'SELECT date, ROUND(AVG(mood), 1) AS mood FROM diary_entries WHERE deleted_at IS NULL AND mood IS NOT NULL AND date >= ? AND date <= ? GROUP BY date ORDER BY date',
          [monday, sunday],
        ),
      ]);
    const titles = new Map(goals.map((g) => [g.id, g.title]));
    const rows = doneGoalMinutes(occurrences, done, from, to, new Set(titles.keys()));
    const ticks = new Map<string, Set<string>>();
    for (const c of checks) {
      const set = ticks.get(c.habit_id) ?? new Set<string>();
      set.add(c.date);
      ticks.set(c.habit_id, set);
    }
    const currency: Currency = isCurrency(main) ? main : 'USD';
    const totals = moneyTotals(money, currency, rates);
    const weight = weights[0];
    return {
      goalMinutes: rows.reduce((sum, r) => sum + r.minutes, 0),
      goals: rows
        .slice(0, TOP_GOALS)
        .map((r) => ({ id: r.goal_id, title: titles.get(r.goal_id) ?? '', minutes: r.minutes })),
      tasksDone: countDoneInWeek(
        tasks.map((t) => t.done_at),
        monday,
        zone,
      ),
      habitsPercent: weekHabitsPercent(
        habits.map((h) => ({
          schedule: readSchedule(h.schedule_type, h.schedule_json),
          ticks: ticks.get(h.id) ?? new Set<string>(),
        })),
        monday,
      ),
      weight: weekWeight(weight?.sunday ?? null, weight?.before ?? null),
      currency,
      expense: totals.expense,
      income: totals.income,
      mood: meanMood(moods.map((m) => Number(m.mood))),
    };
  }
}
