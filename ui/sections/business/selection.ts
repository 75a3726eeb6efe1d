// The selected business and month are kept while the program runs, not across restarts.

/** A business id, 'all' for the combined view, or null for the first business. */
let selectedBusiness: string | null = null;
let selectedMonth: string | null = null;

export function rememberedBusiness(): string | null {
  return selectedBusiness;
}

export function rememberBusiness(id: string | null): void {
  selectedBusiness = id;
}

export function rememberedMonth(): string | null {
  return selectedMonth;
}

export function rememberMonth(month: string): void {
  selectedMonth = month;
}
