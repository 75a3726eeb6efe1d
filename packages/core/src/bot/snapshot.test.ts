import { describe, expect, it } from 'vitest';
import { previewSnapshot, todaySnapshot, type TodayFigures } from './snapshot';

const day: TodayFigures = {
  planned_min: 545.4,
  goal_min: 120,
  events_total: 5,
  events_done: 2,
  habits: Array.from({ length: 22 }, (_, i) => ({
    id: `h${i}`,
    title: i === 0 ? 'я'.repeat(70) : `Привычка ${i}`,
    done: i % 2 === 0,
  })),
  kcal_in: 1800.4,
  kcal_out: 350.6,
  distance_m: 5250,
  kcal_norm: 2100,
  spent_minor: 150000,
  income_minor: 0,
  month_spent_minor: 3_000_000,
  month_income_minor: 10_000_000,
  budget_alerts: [{ name: 'Кафе', pct: 85 }],
};
const ctx = {
  mode: 'full' as const,
  mainCurrency: 'RUB',
  overloadHours: 8,
  monthGoalTitles: ['Выучить польский', 'Бегать', 'Сдать проект', 'Четвёртая'],
};

describe('day snapshots', () => {
  it('today in full mode', () => {
    const s = todaySnapshot(day, ctx);
    expect(s).toMatchObject({
      overload_min: 65,
      goal_min: 120,
      planned_min: 545,
      events_total: 5,
      events_done: 2,
      kcal_in: 1800,
      kcal_out: 351,
      km: 5.3,
      spent_minor: 150000,
      spent_currency: 'RUB',
      kcal_norm: 2100,
      income_minor: 0,
      month_spent_minor: 3_000_000,
      month_income_minor: 10_000_000,
      month_goals: ['Выучить польский', 'Бегать', 'Сдать проект'],
      budget_alerts: [{ name: 'Кафе', pct: 85 }],
    });
    const habits = s.habits as { title: string }[];
    expect(habits).toHaveLength(20);
    expect(habits[0]?.title).toHaveLength(60);
    expect(s).not.toHaveProperty('preview');
  });

  it('today in hidden mode keeps figures and drops titles', () => {
    const s = todaySnapshot(day, { ...ctx, mode: 'hidden' });
    expect((s.habits as { title: unknown }[]).every((h) => h.title === null)).toBe(true);
    expect(s).toMatchObject({ month_goals: [], budget_alerts: [], kcal_in: 1800 });
    expect(JSON.stringify(s)).not.toMatch(/Привычка|польский|Кафе/);
  });

  it.each([
    [8, 0, 0],
    [8, 480, 0],
    [8, 545.4, 65],
    [0, 900, 0],
  ])('overload with a norm of %d h and %d planned minutes is %d', (hours, planned, over) => {
    expect(
      previewSnapshot({ ...day, planned_min: planned }, { ...ctx, overloadHours: hours }),
    ).toMatchObject({ overload_min: over });
  });

  it("tomorrow's preview carries the calendar only", () => {
    expect(previewSnapshot(day, ctx)).toEqual({
      overload_min: 65,
      goal_min: 120,
      planned_min: 545,
      events_total: 5,
      events_done: 0,
      kcal_in: 0,
      kcal_out: 0,
      km: 0,
      spent_minor: 0,
      spent_currency: 'RUB',
      month_goals: ['Выучить польский', 'Бегать', 'Сдать проект'],
      preview: true,
    });
  });
});
