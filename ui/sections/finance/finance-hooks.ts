// The finance reads and writes. Reads keep raw rows (converted on screen, so a change of the main
// currency needs no reload); every write refreshes finance, the Today card and linked goals.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  fxFromDate,
  isCurrency,
  MAIN_CURRENCY_CHOICES,
  monthFirstDay,
  monthLastDay,
  readFxReply,
  type Currency,
  type FinCategory,
  type FinKind,
  type RateTable,
} from '@core/finance';
import type { FinAccount, TransactionFilter } from '../../data/finance-repository';
import { financeKeys, invalidate } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  apiClient,
  financeRepository,
  recurringRepository,
  useEffectiveTimeZone,
  useSetting,
} from '../../instances';

export interface FinanceBase {
  categories: FinCategory[];
  accounts: FinAccount[];
  rates: RateTable;
}

/** The main currency setting, "USD" while loading or when the stored value is not offered. */
export function useMainCurrency(): Currency {
  const { data } = useSetting('finance.main_currency');
  return isCurrency(data) && MAIN_CURRENCY_CHOICES.includes(data) ? data : 'USD';
}

/** Today in the user's zone. */
export function useToday(): string {
  return todayIn(useEffectiveTimeZone());
}

/** Categories (archived too), accounts and rates; the built-in set is made on first use. */
export function useFinanceBase(main: Currency) {
  return useQuery<FinanceBase>({
    queryKey: financeKeys.key('base'),
    queryFn: async () => {
      try {
        await financeRepository.ensureDefaults(main);
      } catch (error) {
        console.warn('finance defaults', error);
      }
      const [categories, accounts, rates] = await Promise.all([
        financeRepository.listCategories(true),
        financeRepository.listAccounts(),
        financeRepository.fxTable(),
      ]);
      return { categories, accounts, rates };
    },
  });
}

export function useTransactions(filter: TransactionFilter) {
  return useQuery({
    queryKey: financeKeys.key('transactions', filter),
    queryFn: () => financeRepository.listTransactions(filter),
  });
}

/** The transactions of the months from `first` to `last` ("YYYY-MM"). */
export function useMonthsTransactions(first: string, last: string) {
  return useTransactions({ from: monthFirstDay(first), to: monthLastDay(last) });
}

export function useRecentCategories(kind: FinKind) {
  return useQuery({
    queryKey: financeKeys.key('recent', kind),
    queryFn: () => financeRepository.recentCategoryIds(kind),
  });
}

export function useBudgets(month: string) {
  return useQuery({
    queryKey: financeKeys.key('budgets', month),
    queryFn: () => financeRepository.listBudgets(month),
  });
}

export function useRecurring() {
  return useQuery({
    queryKey: financeKeys.key('recurring'),
    queryFn: () => recurringRepository.list(),
  });
}

export function useRules() {
  return useQuery({
    queryKey: financeKeys.key('rules'),
    queryFn: () => recurringRepository.listRules(),
  });
}

/**
 * A finance write; on success finance, the Today card and goals that follow money reload. The
 * callbacks given here run even when the write's own row has left the screen meanwhile (a due
 * payment once entered), unlike those given to `mutate`.
 */
export function useFinanceMutation<V, R>(
  mutationFn: (variables: V) => Promise<R>,
  callbacks: { onSuccess?: (result: R) => void; onError?: (error: Error) => void } = {},
) {
  return useMutation<R, Error, V>({
    mutationFn,
    meta: { invalidates: ['finance', 'today', 'goals'] },
    ...callbacks,
  });
}

/**
 * Fetches the rates published since the latest stored date and stores them; views reload when
 * something came. Failures are silent: the stored rates stay in use.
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
      await invalidate(client, ['finance', 'goals', 'today']);
    } catch {
      // The stored rates stay in use.
    }
  };
}
