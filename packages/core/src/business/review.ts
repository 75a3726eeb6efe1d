// The assistant's business review: what the request sends and how the answer is read. The
// request goes out only when there is something to review.

import { currencyDigits, type Currency } from '../format/money';
import { addMonths, categoryLabel, costBars, monthsEnding, monthSummary } from './figures';
import {
  newestFirst,
  type Business,
  type BusinessRecord,
  type CostCategory,
  type Experiment,
} from './model';

/** Months the review looks back over, the selected one included. */
export const REVIEW_MONTHS = 6;
/** Newest experiments sent at most. */
export const REVIEW_EXPERIMENTS = 20;

/** Names sent for costs without a category and with an unknown one ("Без статьи", "—"). */
export interface ReviewLabels {
  noCategory: string;
  unknownCategory: string;
}

export interface ReviewMonth {
  month: string;
  revenue: number;
  cost: number;
  profit: number;
  costs: { name: string; amount: number }[];
}

export interface ReviewExperiment {
  hypothesis: string;
  experiment: string | null;
  metric: string | null;
  deadline: string | null;
  result: string | null;
  decision: Experiment['decision'];
}

/** A type, not an interface, so it passes as the envelope's field record. */
export type BusinessReviewBody = {
  role: 'business_manager';
  title: string;
  currency: Currency;
  months: ReviewMonth[];
  experiments: ReviewExperiment[];
  kill_criteria: string | null;
  kill_date: string | null;
};

export type BusinessReviewPlan =
  /** No month with figures and no experiment: nothing is sent. */
  | { status: 'empty' }
  | {
      status: 'send';
      body: BusinessReviewBody;
      /** The dialog's subtitle range: the first and last month looked at. */
      firstMonth: string;
      lastMonth: string;
    };

/**
 * The review request for one business and the selected month: the six months ending with it
 * that have revenue or cost (amounts in major units), at most the 20 newest experiments and
 * the closing criterion.
 */
export function businessReviewRequest(
  business: Pick<Business, 'title' | 'currency' | 'kill_criteria' | 'kill_date'>,
  records: readonly Pick<BusinessRecord, 'month' | 'kind' | 'amount_minor' | 'category_id'>[],
  categories: readonly Pick<CostCategory, 'id' | 'name'>[],
  experiments: readonly Experiment[],
  month: string,
  labels: ReviewLabels,
): BusinessReviewPlan {
  const scale = 10 ** currencyDigits(business.currency);
  const major = (minor: number) => minor / scale;
  const months: ReviewMonth[] = [];
  for (const m of monthsEnding(month, REVIEW_MONTHS)) {
    const s = monthSummary(records, m);
    if (s.revenue === 0 && s.cost === 0) continue;
    months.push({
      month: m,
      revenue: major(s.revenue),
      cost: major(s.cost),
      profit: major(s.profit),
      costs: costBars(s, categories).map((bar) => {
        const label = categoryLabel(bar.categoryId, categories);
        const name =
          label.kind === 'category'
            ? label.name
            : label.kind === 'none'
              ? labels.noCategory
              : labels.unknownCategory;
        return { name, amount: major(bar.amount) };
      }),
    });
  }
  const live = experiments.filter((e) => !e.deleted_at);
  if (months.length === 0 && live.length === 0) return { status: 'empty' };
  const newest = newestFirst(live).slice(0, REVIEW_EXPERIMENTS);
  return {
    status: 'send',
    firstMonth: addMonths(month, 1 - REVIEW_MONTHS),
    lastMonth: month,
    body: {
      role: 'business_manager',
      title: business.title,
      currency: business.currency,
      months,
      experiments: newest.map((e) => ({
        hypothesis: e.hypothesis,
        experiment: e.experiment,
        metric: e.metric,
        deadline: e.deadline,
        result: e.result,
        decision: e.decision,
      })),
      kill_criteria: business.kill_criteria,
      kill_date: business.kill_date,
    },
  };
}

export interface BusinessReview {
  dynamics: string;
  observations: string[];
  questions: string[];
}

const texts = (value: unknown): string[] =>
  Array.isArray(value)
    ? value.filter((x): x is string => typeof x === 'string' && x.trim() !== '')
    : [];

/** The assistant's answer: missing or malformed parts read as empty. */
export function readBusinessReview(result: unknown): BusinessReview {
  const r = (result ?? {}) as Record<string, unknown>;
  return {
    dynamics: typeof r.dynamics === 'string' ? r.dynamics : '',
    observations: texts(r.observations),
    questions: texts(r.questions),
  };
}
