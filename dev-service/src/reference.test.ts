import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from './test-support.js';

let h: Harness;

beforeAll(async () => {
  h = await startHarness({ now: () => new Date('2025-05-14T23:30:00Z') });
});
afterAll(() => h.close());
beforeEach(async () => {
  await h.call('POST', '/__test/reset');
});

describe('exchange rates', () => {
  it('gives five USD-based quotes per day from the date to today, the same each time', async () => {
    const r = await h.call('GET', '/fx?from=2025-05-12');
    const rates = r.body.rates as { date: string; quote: string; rate: number }[];
    expect(rates).toHaveLength(15);
    expect(new Set(rates.map((x) => x.quote))).toEqual(
      new Set(['RUB', 'BYN', 'EUR', 'PLN', 'USDT']),
    );
    expect(rates.at(-1)?.date).toBe('2025-05-14');
    expect(rates.every((x) => x.rate > 0)).toBe(true);
    expect((await h.call('GET', '/fx?from=2025-05-12')).body).toEqual(r.body);
    const rub = rates.filter((x) => x.quote === 'RUB').map((x) => x.rate);
    expect(new Set(rub).size).toBe(3);
  });

  it('bounds the first download and answers nothing for a future date', async () => {
    const all = (await h.call('GET', '/fx?from=1970-01-01')).body.rates as unknown[];
    expect(all).toHaveLength(731 * 5);
    expect((await h.call('GET', '/fx?from=2025-06-01')).body).toEqual({ rates: [] });
  });

  it.each([['?from=2025-13-01'], ['?from=yesterday'], ['']])('refuses %s', async (q) => {
    expect((await h.call('GET', `/fx${q}`)).status).toBe(400);
  });
});

describe('other reference data', () => {
  it('crisis contacts are verified lists per country', async () => {
    const r = (await h.call('GET', '/crisis-contacts')).body;
    expect(r).toMatchObject({ verified: true, checked_at: expect.any(String) });
    for (const c of ['RU', 'BY', 'PL']) {
      expect((r[c] as { name: string; phone: string }[])[0]).toMatchObject({
        name: expect.any(String),
        phone: expect.any(String),
      });
    }
  });

  it('geo and the update feed follow the test configuration', async () => {
    expect((await h.call('GET', '/geo')).body).toEqual({ country: 'RU' });
    await h.call('POST', '/__test/config', { geo_country: 'PL', latest_version: '9.9.9' });
    expect((await h.call('GET', '/geo')).body).toEqual({ country: 'PL' });
    expect((await h.call('GET', '/updates/latest.json')).body).toMatchObject({ version: '9.9.9' });
  });
});

describe('faults and transport', () => {
  it('fails the next N matching requests, then recovers', async () => {
    await h.call('POST', '/__test/faults', { count: 2, mode: 'fail', status: 500, path: '/geo' });
    expect((await h.call('GET', '/fx?from=2025-05-14')).status).toBe(200);
    expect((await h.call('GET', '/geo')).status).toBe(500);
    expect((await h.call('GET', '/geo')).status).toBe(500);
    expect((await h.call('GET', '/geo')).status).toBe(200);
  });

  it('drops the connection and hangs requests until reset', async () => {
    await h.call('POST', '/__test/faults', { mode: 'drop' });
    await expect(h.call('GET', '/geo')).rejects.toThrow();
    await h.call('POST', '/__test/faults', { mode: 'hang' });
    let settled = false;
    const hung = h.call('GET', '/geo').then(
      () => (settled = true),
      () => (settled = true),
    );
    await new Promise((r) => setTimeout(r, 100));
    expect(settled).toBe(false);
    await h.call('POST', '/__test/reset');
    await hung;
    expect(settled).toBe(true);
  });

  it('answers 404 for unknown paths and 405 for a wrong method', async () => {
    expect((await h.call('GET', '/nothing')).status).toBe(404);
    expect((await h.call('POST', '/geo', {})).status).toBe(405);
  });

  it('refuses a body that is not JSON', async () => {
    const res = await fetch(`${h.url}/auth/refresh`, { method: 'POST', body: '{oops' });
    expect(res.status).toBe(400);
  });
});
