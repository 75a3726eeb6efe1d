// What the bot link's pushes read from the vault, each through its section's repository.

import { addDays } from '@core/tasks/days';
import { dayStats, localDayBounds } from '@core/calendar';
import type { CalendarDayFigures, HabitWithTicks, MedicineDose, TodayFigures } from '@core/bot';
import type { BudgetAlert, Currency, RecurringReminder } from '@core/finance';
import { todayMoney } from '@core/finance';
import { monthGoals } from '@core/goals';
import { isScheduled, readSchedule } from '@core/habits';
import type { BusinessReminder } from '@core/business';
import type { Occurrence } from '@core/calendar';
import type { BusinessRepository } from './business-repository';
import type { CalendarRepository } from './calendar-repository';
import type { FinanceRepository } from './finance-repository';
import type { RecurringRepository } from './finance-recurring-repository';
import type { GoalRepository } from './goals-repository';
import type { HabitRepository } from './habits-repository';
import type { FoodRepository } from './health-food-repository';
import type { HealthRepository } from './health-repository';
import type { MedicalRepository } from './health-medical-repository';
import type { TaskRepository } from './tasks-repository';
import type { FinCategory } from '@core/finance';
import type { ActivityType, FoodEntry } from '@core/health';
import type { FinTransaction } from './finance-repository';
import type { Workout } from './health-repository';
import type { Task } from '@core/tasks';
import type { RateTable } from '@core/finance';

/** The medicines' dose reminders, today and the next six days (the medical records supply it). */
export type MedicineDoseReader = (
  now: number,
  today: string,
  zone: string,
) => Promise<MedicineDose[]>;

/** The dose reader over the medical records' repository. */
export function medicineDosesOf(medical: Pick<MedicalRepository, 'reminders'>): MedicineDoseReader {
  return async (now, today, zone) =>
    (await medical.reminders(now, today, zone)).map((r) => ({
      medicineId: r.medicine.id,
      name: r.medicine.name,
      dose: r.medicine.dose,
      date: r.date,
      time: r.time,
    }));
}

export interface BotReaderParts {
  calendar: CalendarRepository;
  goals: GoalRepository;
  habits: HabitRepository;
  health: HealthRepository;
  food: FoodRepository;
  finance: FinanceRepository;
  recurring: RecurringRepository;
  business: BusinessRepository;
  tasks: TaskRepository;
  /** Without it the schedule holds no medicine doses. */
  medicineDoses?: MedicineDoseReader;
}

export interface ScheduleReads {
  occurrences: Occurrence[];
  goalTitles: Map<string, string>;
  habits: HabitWithTicks[];
  medicineDoses: MedicineDose[];
  recurring: RecurringReminder[];
  business: BusinessReminder[];
}

/** The rows the recent entries are made of, before names are put in the interface language. */
export interface RecentReads {
  transactions: FinTransaction[];
  categories: FinCategory[];
  rates: RateTable;
  food: FoodEntry[];
  workouts: Workout[];
  activityTypes: ActivityType[];
  tasks: Task[];
}

const DAY_MS = 86_400_000;

export class BotVaultReader {
  constructor(private readonly parts: BotReaderParts) {}

  async scheduleReads(now: number, today: string, zone: string): Promise<ScheduleReads> {
    const p = this.parts;
    const [occurrences, goals, habits, ticks, medicineDoses, recurring, business] =
      await Promise.all([
        p.calendar.occurrencesIn(now, now + 7 * DAY_MS, 'all'),
        p.goals.list(),
        p.habits.list(false),
        p.habits.doneSince(today),
        p.medicineDoses ? p.medicineDoses(now, today, zone) : Promise.resolve([]),
        p.recurring.reminders(now, today, zone),
        p.business.reminders(now, today, zone),
      ]);
    return {
      occurrences,
      goalTitles: new Map(goals.map((g) => [g.id, g.title])),
      habits: habits.map((habit) => ({ habit, ticks: ticks.get(habit.id) ?? new Set() })),
      medicineDoses,
      recurring,
      business,
    };
  }

  /** Minutes and occurrence counts of a local date, over all calendars. */
  async calendarDay(date: string, zone: string): Promise<CalendarDayFigures> {
    const [from, to] = localDayBounds(date, zone);
    const [occurrences, done] = await Promise.all([
      this.parts.calendar.occurrencesIn(from, to, 'all'),
      this.parts.calendar.doneSet(from, to),
    ]);
    const stats = dayStats(occurrences, date, zone, done);
    return {
      planned_min: stats.planned_min,
      goal_min: stats.goal_min,
      events_total: occurrences.length,
      events_done: occurrences.filter((o) => this.parts.calendar.isDone(done, o)).length,
    };
  }

  async today(today: string, zone: string, mainCurrency: Currency): Promise<TodayFigures> {
    const p = this.parts;
    const monthStart = `${today.slice(0, 7)}-01`;
    const [calendar, habits, ticks, food, kcalNorm, transactions, rates, alerts] =
      await Promise.all([
        this.calendarDay(today, zone),
        p.habits.list(false),
        p.habits.doneSince(today),
        p.food.daySummary(today),
        p.health.kcalTarget(today),
        p.finance.listTransactions({ from: monthStart, to: today }),
        p.finance.fxTable(),
        p.finance.budgetAlerts(today) as Promise<BudgetAlert[]>,
      ]);
    const money = todayMoney(transactions, today, mainCurrency, rates);
    const incomeToday = todayMoney(
      transactions.filter((t) => t.date === today && t.kind === 'income'),
      today,
      mainCurrency,
      rates,
    ).month.income;
    return {
      ...calendar,
      habits: habits
        .filter((h) => isScheduled(readSchedule(h.schedule_type, h.schedule_json), today))
        .map((h) => ({ id: h.id, title: h.title, done: ticks.get(h.id)?.has(today) ?? false })),
      kcal_in: food.eaten.kcal,
      kcal_out: food.burned,
      distance_m: food.distance_m,
      kcal_norm: kcalNorm,
      spent_minor: money.spentToday,
      income_minor: incomeToday,
      month_spent_minor: money.month.expense,
      month_income_minor: money.month.income,
      budget_alerts: alerts,
    };
  }

  /** Titles of the active goals of the month of `today`, in list order. */
  async monthGoalTitles(today: string, zone: string): Promise<string[]> {
    const goals = (await this.parts.goals.list()).filter((g) => g.status === 'active');
    return monthGoals(goals, today.slice(0, 7), zone).map((g) => g.title);
  }

  /** Money of yesterday and today; food and workouts of yesterday, today and tomorrow; tasks. */
  async recentReads(now: number, today: string): Promise<RecentReads> {
    const p = this.parts;
    const dates = [addDays(today, -1), today, addDays(today, 1)];
    const [transactions, categories, rates, food, workouts, activityTypes, tasks] =
      await Promise.all([
        p.finance.listTransactions({ from: dates[0], to: today }),
        p.finance.listCategories(true),
        p.finance.fxTable(),
        Promise.all(dates.map((d) => p.food.listFood(d))),
        Promise.all(dates.map((d) => p.health.listActivities(d))),
        p.health.listActivityTypes(true),
        p.tasks.list(now),
      ]);
    return {
      transactions,
      categories,
      rates,
      food: food.flat(),
      workouts: workouts.flat(),
      activityTypes,
      tasks,
    };
  }

  /** Tomorrow's local date. */
  static tomorrow(today: string): string {
    return addDays(today, 1);
  }
}
