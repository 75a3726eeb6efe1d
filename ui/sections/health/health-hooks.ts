// The health queries and mutations; every write refreshes everything under "health".

import { keepPreviousData, useMutation, useQuery } from '@tanstack/react-query';
import { chartFrom, productTranslator, weightChartFrom } from '@core/health';
import type { Language } from '@core/format/language';
import { healthKeys } from '../../data/query';
import { portionName } from '../../i18n';
import { foodRepository, healthRepository } from '../../instances';
import { loadFoodDay, loadKcalChart } from './health-loads';

export function useProfile() {
  return useQuery({
    queryKey: healthKeys.key('profile'),
    queryFn: () => healthRepository.getProfile(),
  });
}

/** The day's entries, sums and target (the profile with the weight valid on that day). */
export function useFoodDay(date: string) {
  return useQuery({
    queryKey: healthKeys.key('food-day', date),
    queryFn: () => loadFoodDay(foodRepository, healthRepository, date),
  });
}

export function useWorkouts(date: string) {
  return useQuery({
    queryKey: healthKeys.key('workouts', date),
    queryFn: () => healthRepository.listActivities(date),
  });
}

export function useActivityTypes(includeArchived = false) {
  return useQuery({
    queryKey: healthKeys.key('types', includeArchived),
    queryFn: () => healthRepository.listActivityTypes(includeArchived),
  });
}

/** The day's own weight and the latest one on or before it. */
export function useWeightDay(date: string) {
  return useQuery({
    queryKey: healthKeys.key('weight-day', date),
    queryFn: async () => {
      const rows = await healthRepository.listWeights('0000-00-00', date);
      const last = rows[rows.length - 1] ?? null;
      return { own: last?.date === date ? last.kg : null, last };
    },
  });
}

/** The weight valid on a day (for a workout's energy). */
export function useWeightOn(date: string) {
  return useQuery({
    queryKey: healthKeys.key('weight-on', date),
    queryFn: () => healthRepository.weightOn(date),
  });
}

export function useWater(date: string) {
  return useQuery({
    queryKey: healthKeys.key('water', date),
    queryFn: () => healthRepository.listWater(date),
  });
}

export function useVitals(date: string) {
  return useQuery({
    queryKey: healthKeys.key('vitals', date),
    queryFn: () => healthRepository.listVitals(date),
  });
}

/** Products for a query in the interface language; the last list stays while the next loads. */
export function useProductSearch(query: string, language: Language, limit?: number) {
  return useQuery({
    queryKey: healthKeys.key('products', query, language, limit ?? null),
    queryFn: () =>
      foodRepository.searchProducts(
        query,
        limit,
        language === 'ru' ? null : productTranslator(language, portionName),
      ),
    placeholderData: keepPreviousData,
  });
}

export function useDishes() {
  return useQuery({
    queryKey: healthKeys.key('dishes'),
    queryFn: () => foodRepository.listDishes(),
  });
}

export function useUserProducts(includeArchived: boolean) {
  return useQuery({
    queryKey: healthKeys.key('user-products', includeArchived),
    queryFn: () => foodRepository.listUserProducts(includeArchived),
  });
}

export function useWeightChart(today: string, months: number) {
  return useQuery({
    queryKey: healthKeys.key('chart-weight', today, months),
    queryFn: () => healthRepository.listWeights(weightChartFrom(today, months), today),
  });
}

/** Eaten and burned per day over 30 days, and today's target with today's weight. */
export function useKcalChart(today: string) {
  return useQuery({
    queryKey: healthKeys.key('chart-kcal', today),
    queryFn: () => loadKcalChart(foodRepository, healthRepository, today),
  });
}

export function useWaterChart(today: string) {
  return useQuery({
    queryKey: healthKeys.key('chart-water', today),
    queryFn: () => healthRepository.waterByDay(chartFrom(today), today),
  });
}

export function useVitalsChart(today: string) {
  return useQuery({
    queryKey: healthKeys.key('chart-vitals', today),
    queryFn: () => healthRepository.vitalsBetween(chartFrom(today), today),
  });
}

export function useDistanceChart(from: string, today: string) {
  return useQuery({
    queryKey: healthKeys.key('chart-distance', today),
    queryFn: () => healthRepository.distances(from, today),
  });
}

/** A health write; on success every "health" query reloads. */
export function useHealthMutation<V, R>(mutationFn: (variables: V) => Promise<R>) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates: 'health' } });
}
