// What the day view and the calorie chart read, apart from React so the benchmark times the
// very same reads.

import { chartFrom, dailyKcalTarget } from '@core/health';
import type { FoodRepository } from '../../data/health-food-repository';
import type { HealthRepository } from '../../data/health-repository';

/** The day's entries, sums and target (the profile with the weight valid on that day). */
export async function loadFoodDay(food: FoodRepository, health: HealthRepository, date: string) {
  const [entries, summary, target] = await Promise.all([
    food.listFood(date),
    food.daySummary(date),
    health.kcalTarget(date),
  ]);
  return { entries, summary, target };
}

/** Eaten and burned per day over 30 days, and today's target with today's weight. */
export async function loadKcalChart(food: FoodRepository, health: HealthRepository, today: string) {
  const [days, profile, kg] = await Promise.all([
    food.kcalByDay(chartFrom(today), today),
    health.getProfile(),
    health.weightOn(today),
  ]);
  return { days, target: dailyKcalTarget(profile, kg, today) };
}
