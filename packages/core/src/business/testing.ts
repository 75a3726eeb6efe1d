// Test rows for the business core.

import type { Business, BusinessRecord, Experiment } from './model';

const T = '2026-01-01T00:00:00.000Z';

export function business(fields: Partial<Business> & Pick<Business, 'id'>): Business {
  return {
    title: 'Кофейня',
    currency: 'USD',
    from_startup_id: null,
    status: 'active',
    kill_criteria: null,
    kill_date: null,
    created_at: T,
    updated_at: T,
    deleted_at: null,
    ...fields,
  };
}

let n = 0;

/** A record; `amount` in minor units, costs without category unless given. */
export function rec(
  month: string,
  kind: BusinessRecord['kind'],
  amount: number,
  fields: Partial<BusinessRecord> = {},
): BusinessRecord {
  n += 1;
  return {
    id: `r${n}`,
    business_id: 'b1',
    month,
    kind,
    amount_minor: amount,
    category_id: null,
    comment: null,
    created_at: T,
    updated_at: T,
    deleted_at: null,
    ...fields,
  };
}

export function experiment(fields: Partial<Experiment> & Pick<Experiment, 'id'>): Experiment {
  return {
    business_id: 'b1',
    hypothesis: 'Гипотеза',
    experiment: null,
    metric: null,
    deadline: null,
    result: null,
    decision: null,
    created_at: T,
    updated_at: T,
    deleted_at: null,
    ...fields,
  };
}
