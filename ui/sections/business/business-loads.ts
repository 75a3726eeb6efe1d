// What the business page reads, apart from React so the benchmark times the very same reads.

import type { RateTable } from '@core/finance';
import type { BusinessRepository } from '../../data/business-repository';
import type { FinanceRepository } from '../../data/finance-repository';

/** One business's categories, records, experiments and journal. */
export async function loadBusiness(repo: BusinessRepository, businessId: string) {
  const [categories, records, experiments, journal] = await Promise.all([
    repo.listCategories(businessId),
    repo.listRecords(businessId),
    repo.listExperiments(businessId),
    repo.listJournal(businessId),
  ]);
  return { categories, records, experiments, journal };
}

export type BusinessData = Awaited<ReturnType<typeof loadBusiness>>;

/** The records of every business and the rates that convert them. */
export async function loadCombined(
  repo: BusinessRepository,
  finance: Pick<FinanceRepository, 'fxTable'>,
): Promise<{ records: Awaited<ReturnType<BusinessRepository['listRecords']>>; rates: RateTable }> {
  const [records, rates] = await Promise.all([repo.listRecords(), finance.fxTable()]);
  return { records, rates };
}
