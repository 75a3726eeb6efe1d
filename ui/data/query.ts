// The query cache: domain keys, freshness, and invalidation of a whole domain after a write.

import { MutationCache, QueryClient } from '@tanstack/react-query';
import { writeTriggers as defaultTriggers, type WriteTriggers } from './write-triggers';

export const DOMAINS = [
  'goals',
  'tasks',
  'habits',
  'calendar',
  'health',
  'finance',
  'business',
  'journals',
  'diary',
  'weekly',
  'today',
  'morning',
  'stats',
  'settings',
  'account',
  'gcal',
  'devsync',
  'support',
] as const;

export type Domain = (typeof DOMAINS)[number];

/** What a successful mutation invalidates: one domain, several, or every cached query. */
export type Invalidates = Domain | readonly Domain[] | 'all';

declare module '@tanstack/react-query' {
  interface Register {
    mutationMeta: {
      invalidates?: Invalidates;
      /** A write made by a background job: it must not re-arm the write-triggered jobs. */
      background?: boolean;
    };
  }
}

export interface DomainKeys<D extends Domain> {
  all: readonly [D];
  key: <const P extends readonly unknown[]>(...parts: P) => readonly [D, ...P];
}

export function domainKeys<D extends Domain>(domain: D): DomainKeys<D> {
  return { all: [domain] as const, key: (...parts) => [domain, ...parts] as const };
}

export const goalsKeys = domainKeys('goals');
export const tasksKeys = domainKeys('tasks');
export const habitsKeys = domainKeys('habits');
export const calendarKeys = domainKeys('calendar');
export const healthKeys = domainKeys('health');
export const financeKeys = domainKeys('finance');
export const businessKeys = domainKeys('business');
export const journalsKeys = domainKeys('journals');
export const diaryKeys = domainKeys('diary');
export const weeklyKeys = domainKeys('weekly');
export const todayKeys = domainKeys('today');
export const morningKeys = domainKeys('morning');
export const statsKeys = domainKeys('stats');
export const accountKeys = domainKeys('account');
export const gcalKeys = domainKeys('gcal');
export const devsyncKeys = domainKeys('devsync');
export const supportKeys = domainKeys('support');
export const settingsKeys = {
  all: ['settings'] as const,
  key: <K extends string>(key: K) => ['settings', key] as const,
};

export const STALE_TIME_MS = 30_000;

/** Domains whose reads follow another domain's rows: goals read habit ticks and linked metrics. */
const FOLLOWERS: Partial<Record<Domain, readonly Domain[]>> = {
  habits: ['goals'],
  health: ['goals'],
  finance: ['goals'],
  business: ['goals'],
};

/**
 * Invalidates every query under the domains' first keys, and the domains that follow them
 * ('all' = everything cached).
 */
export async function invalidate(client: QueryClient, what: Invalidates): Promise<void> {
  if (what === 'all') {
    await client.invalidateQueries();
    return;
  }
  const named: readonly Domain[] = typeof what === 'string' ? [what] : what;
  const list = [...new Set(named.flatMap((d) => [d, ...(FOLLOWERS[d] ?? [])]))];
  await Promise.all(list.map((d) => client.invalidateQueries({ queryKey: [d] })));
}

/**
 * The interface's query client. A mutation's `meta.invalidates` names what it refreshes on
 * success; every successful mutation that is not `meta.background` also arms the
 * write-triggered jobs. Nothing is retried: the local database either answers or it does not.
 */
export function createQueryClient(triggers: WriteTriggers = defaultTriggers): QueryClient {
  const client: QueryClient = new QueryClient({
    mutationCache: new MutationCache({
      // Runs only after a mutation settles, long after `client` is assigned.
      onSuccess: async (_data, _variables, _context, mutation) => {
        const meta = mutation.meta;
        if (!meta?.background) triggers.notifyWrite();
        if (meta?.invalidates) await invalidate(client, meta.invalidates);
      },
    }),
    defaultOptions: {
      queries: { staleTime: STALE_TIME_MS, refetchOnWindowFocus: false, retry: false },
      mutations: { retry: false },
    },
  });
  return client;
}
