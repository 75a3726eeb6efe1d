// The business reads and writes. Every write refreshes the section, Today and the goals that
// follow a business's revenue or profit.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  fxFromDate,
  isCurrency,
  MAIN_CURRENCY_CHOICES,
  readFxReply,
  type Currency,
} from '@core/finance';
import { businessKeys, invalidate } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  apiClient,
  businessRepository,
  financeRepository,
  useEffectiveTimeZone,
  useSetting,
} from '../../instances';
import { loadBusiness, loadCombined } from './business-loads';

export function useBusinesses() {
  return useQuery({
    queryKey: businessKeys.key('list'),
    queryFn: () => businessRepository.list(),
  });
}

export function useBusinessData(businessId: string) {
  return useQuery({
    queryKey: businessKeys.key('detail', businessId),
    queryFn: () => loadBusiness(businessRepository, businessId),
  });
}

export function useCombined() {
  return useQuery({
    queryKey: businessKeys.key('combined'),
    queryFn: () => loadCombined(businessRepository, financeRepository),
  });
}

/** The finance main currency, "USD" while loading or when the stored value is not offered. */
export function useMainCurrency(): Currency {
  const { data } = useSetting('finance.main_currency');
  return isCurrency(data) && MAIN_CURRENCY_CHOICES.includes(data) ? data : 'USD';
}

/** Today in the user's zone. */
export function useToday(): string {
  return todayIn(useEffectiveTimeZone());
}

/** A business write: the section, Today and linked goals reload on success. */
export function useBusinessMutation<V, R>(
  mutationFn: (variables: V) => Promise<R>,
  callbacks: { onSuccess?: (result: R) => void; onError?: (error: Error) => void } = {},
) {
  return useMutation<R, Error, V>({
    mutationFn,
    meta: { invalidates: ['business', 'today', 'goals'] },
    ...callbacks,
  });
}

/**
 * Fetches the rates published since the latest stored date, so the combined view converts the
 * recent months too; the views reload when something came. Offline the stored rates stay.
 */
export function useRatesDownload(): () => Promise<void> {
  const client = useQueryClient();
  return async () => {
    try {
      const from = fxFromDate(await financeRepository.latestRateDate());
      const reply = await apiClient.raw('GET', `/fx?from=${from}`, undefined, false);
      const rates = readFxReply(reply);
      if (rates.length === 0) return;
      await financeRepository.saveRates(rates);
      await invalidate(client, ['business', 'finance', 'goals', 'today']);
    } catch {
      // The stored rates stay in use.
    }
  };
}
