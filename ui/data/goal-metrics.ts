// The values linked goals follow, read through the repositories of health, finance and business.
// Each source is read once per refresh over the span of all goals that need it.

import { monthPeriod, type DatePeriod, type LinkedMetric } from '@core/goals';
import { activityMetricValue, type ActivityMetric } from '@core/health/charts';
import { businessMetricChoices, type BusinessMetricChoice } from '@core/business';
import { financeMetricValue, isCurrency } from '@core/finance';
import { BusinessRepository } from './business-repository';
import type { DatabaseClient } from './database-client';
import { FinanceRepository } from './finance-repository';
import { HealthRepository } from './health-repository';
import { SettingsRepository } from './settings-repository';

export interface LinkedValueRequest {
  goalId: string;
  metric: LinkedMetric;
  period: DatePeriod;
}

/** Values by goal id; null where the source has no value (no weight yet, a missing business). */
export interface LinkedMetricSource {
  values(requests: readonly LinkedValueRequest[]): Promise<Map<string, number | null>>;
}

function span(requests: readonly LinkedValueRequest[]): DatePeriod {
  let from = requests[0]!.period.from;
  let to = requests[0]!.period.to;
  for (const r of requests) {
    if (r.period.from < from) from = r.period.from;
    if (r.period.to > to) to = r.period.to;
  }
  return { from, to };
}

export class GoalMetricReader implements LinkedMetricSource {
  private readonly health: HealthRepository;
  private readonly finance: FinanceRepository;
  private readonly business: BusinessRepository;
  private readonly settings: SettingsRepository;

  constructor(db: DatabaseClient) {
    this.health = new HealthRepository(db);
    this.finance = new FinanceRepository(db);
    this.business = new BusinessRepository(db);
    this.settings = new SettingsRepository(db);
  }

  /** The revenue and profit source of every business, for the data source list. */
  async businessChoices(): Promise<BusinessMetricChoice[]> {
    return businessMetricChoices(await this.business.list());
  }

  async values(requests: readonly LinkedValueRequest[]): Promise<Map<string, number | null>> {
    const out = new Map<string, number | null>();
    const of = (kinds: readonly string[]) => requests.filter((r) => kinds.includes(r.metric.kind));
    const weight = of(['weight']);
    const activity = of(['run_km', 'walk_km', 'swim_m']);
    const money = of(['income_total', 'expense_category']);
    const business = of(['business_revenue', 'business_profit']);
    await Promise.all([
      weight.length > 0 &&
        this.health.latestWeight().then((w) => {
          for (const r of weight) out.set(r.goalId, w ? Number(w.kg) : null);
        }),
      activity.length > 0 &&
        (async () => {
          const all = span(activity);
          const rows = await this.health.distances(all.from, all.to);
          for (const r of activity) {
            const { from, to } = r.period;
            out.set(r.goalId, activityMetricValue(r.metric.kind as ActivityMetric, rows, from, to));
          }
        })(),
      money.length > 0 &&
        (async () => {
          const all = span(money);
          const [transactions, categories, rates, main] = await Promise.all([
            this.finance.listTransactions({ from: all.from, to: all.to }),
            money.some((r) => r.metric.kind === 'expense_category')
              ? this.finance.listCategories(true)
              : [],
            this.finance.fxTable(),
            this.settings.get('finance.main_currency'),
          ]);
          const currency = isCurrency(main) ? main : 'USD';
          for (const r of money) {
            const metric =
              r.metric.kind === 'expense_category'
                ? { kind: 'expense_category' as const, id: r.metric.id }
                : { kind: 'income_total' as const };
            out.set(
              r.goalId,
              financeMetricValue(
                metric,
                transactions,
                categories,
                currency,
                rates,
                r.period.from,
                r.period.to,
              ),
            );
          }
        })(),
      ...business.map(async (r) => {
        if (r.metric.kind !== 'business_revenue' && r.metric.kind !== 'business_profit') return;
        const months = monthPeriod(r.period);
        out.set(
          r.goalId,
          await this.business.metricValue(r.metric.kind, r.metric.id, months.from, months.to),
        );
      }),
    ]);
    return out;
  }
}
