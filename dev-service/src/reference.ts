import { badRequest, isIsoDate } from './http.js';
import { route, type Route } from './router.js';
import type { Service } from './service.js';

/** Units of each currency per US dollar around which the dev rates move. */
const FX_BASE: [string, number][] = [
  ['RUB', 90],
  ['BYN', 3.25],
  ['EUR', 0.92],
  ['PLN', 4.0],
  ['USDT', 1.0],
];
// The first download (from 1970-01-01) gets two years, enough for any realistic ledger here.
const FX_MAX_DAYS = 730;
const DAY_MS = 86_400_000;

/** Deterministic USD-based rate of a currency on a date: the same date always gives the same rate. */
export function fxRate(quote: string, date: string): number {
  const i = FX_BASE.findIndex(([q]) => q === quote);
  const base = FX_BASE[i]?.[1];
  if (base === undefined) throw new Error(`unknown quote ${quote}`);
  const d = Date.parse(`${date}T00:00:00Z`) / DAY_MS;
  if (quote === 'USDT') return Math.round((1 + 0.001 * Math.sin(d / 5)) * 10_000) / 10_000;
  const f = 1 + 0.03 * Math.sin(d / 29 + i) + 0.01 * Math.sin(d / 7 + 2 * i);
  return Math.round(base * f * 10_000) / 10_000;
}

export function fxRates(from: string, today: string) {
  const end = Date.parse(`${today}T00:00:00Z`);
  const start = Math.max(Date.parse(`${from}T00:00:00Z`), end - FX_MAX_DAYS * DAY_MS);
  const rates: { date: string; quote: string; rate: number }[] = [];
  for (let t = start; t <= end; t += DAY_MS) {
    const date = new Date(t).toISOString().slice(0, 10);
    for (const [quote] of FX_BASE) rates.push({ date, quote, rate: fxRate(quote, date) });
  }
  return rates;
}

export const CRISIS_CONTACTS = {
  verified: true,
  checked_at: '2025-01-15',
  RU: [
    {
      name: 'Телефон доверия для детей, подростков и родителей',
      phone: '8-800-2000-122',
      hours: 'круглосуточно',
    },
    {
      name: 'Экстренная психологическая помощь МЧС России',
      phone: '+7 (495) 989-50-50',
      hours: 'круглосуточно',
    },
  ],
  BY: [
    {
      name: 'Республиканская линия экстренной психологической помощи',
      phone: '8-801-100-16-11',
      hours: 'круглосуточно',
    },
  ],
  PL: [
    {
      name: 'Centrum Wsparcia dla Osób Dorosłych w Kryzysie Psychicznym',
      phone: '800 70 2222',
      hours: '24/7',
    },
    { name: 'Kryzysowy Telefon Zaufania', phone: '116 123' },
  ],
};

export function referenceRoutes(svc: Service): Route[] {
  return [
    route('GET', /^\/fx$/, (ctx) => {
      const from = ctx.url.searchParams.get('from');
      if (!isIsoDate(from)) throw badRequest('from — дата ГГГГ-ММ-ДД');
      const today = svc.opts.now().toISOString().slice(0, 10);
      return { rates: from > today ? [] : fxRates(from, today) };
    }),

    route('GET', /^\/crisis-contacts$/, () => CRISIS_CONTACTS),

    route('GET', /^\/geo$/, () => ({ country: svc.opts.geoCountry })),

    route('GET', /^\/updates\/latest\.json$/, () => ({
      version: svc.opts.latestVersion,
      notes: '',
      pub_date: '2025-01-01T00:00:00Z',
      platforms: {},
    })),
  ];
}
