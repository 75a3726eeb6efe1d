// @vitest-environment node
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Language } from '@core/format/language';
import { memoryStorage } from './device-storage';
import {
  AUTO_LOCALE_KEY,
  fetchGeoCountry,
  LOCALE_KEY,
  setLanguage,
  startLanguage,
  type LanguageEnvironment,
} from './startup';
import { currentLanguage, translate } from './translate';

// A device across restarts: the same storage, counting reloads and service calls.
function device(options: {
  storage?: Record<string, string>;
  systemLanguages: string[];
  timeZone?: string;
  country: () => Promise<string>;
}) {
  const storage = memoryStorage(options.storage);
  const calls = { reloads: 0, geo: 0, documentLanguage: [] as Language[] };
  const env: LanguageEnvironment = {
    storage,
    systemLanguages: options.systemLanguages,
    timeZone: options.timeZone,
    fetchCountry: () => {
      calls.geo += 1;
      return options.country();
    },
    reload: () => void (calls.reloads += 1),
    setDocumentLanguage: (language) => void calls.documentLanguage.push(language),
  };
  return { storage, calls, start: () => startLanguage(env) };
}

describe('language at start-up', () => {
  it('Warsaw with an English system starts in Polish; "PL" changes nothing', async () => {
    const d = device({
      systemLanguages: ['en-US'],
      timeZone: 'Europe/Warsaw',
      country: async () => 'PL',
    });
    expect(await d.start()).toEqual({ language: 'pl', reloading: false });
    expect(currentLanguage()).toBe('pl');
    expect(d.calls).toEqual({ reloads: 0, geo: 1, documentLanguage: ['pl'] });
    expect(d.storage.entries()).toEqual({ [AUTO_LOCALE_KEY]: 'pl' });

    expect(await d.start()).toEqual({ language: 'pl', reloading: false });
    expect(d.calls.geo).toBe(1);
  });

  it('New York with a Russian system starts in Russian, then "US" reloads once into English', async () => {
    const d = device({
      systemLanguages: ['ru-RU', 'en-US'],
      timeZone: 'America/New_York',
      country: async () => 'US',
    });
    expect(await d.start()).toEqual({ language: 'ru', reloading: true });
    expect(d.calls.reloads).toBe(1);
    expect(d.storage.get(AUTO_LOCALE_KEY)).toBe('en');

    // The reloaded interface reads the stored automatic language and asks nothing.
    expect(await d.start()).toEqual({ language: 'en', reloading: false });
    expect(currentLanguage()).toBe('en');
    expect(translate('units.h')).toBe('h');
    expect(d.calls).toEqual({ reloads: 1, geo: 1, documentLanguage: ['ru', 'en'] });
  });

  it('a language picked by the user wins over the automatic one', async () => {
    const d = device({
      storage: { [LOCALE_KEY]: 'de', [AUTO_LOCALE_KEY]: 'en' },
      systemLanguages: ['ru'],
      timeZone: 'Europe/Moscow',
      country: async () => 'RU',
    });
    expect(await d.start()).toEqual({ language: 'de', reloading: false });
    expect(d.calls.geo).toBe(0);
  });

  it('a pick made while the service is answering wins, without a reload', async () => {
    let answer: (country: string) => void = () => {};
    const d = device({
      systemLanguages: ['en'],
      timeZone: 'America/New_York',
      country: () => new Promise<string>((resolve) => (answer = resolve)),
    });
    const started = d.start();
    await Promise.resolve();
    d.storage.set(LOCALE_KEY, 'pl');
    answer('DE');
    expect(await started).toEqual({ language: 'en', reloading: false });
    expect(d.calls.reloads).toBe(0);
  });

  it('a failed answer keeps the detected language, stores nothing, and asks again next time', async () => {
    const d = device({
      systemLanguages: ['de-DE'],
      timeZone: 'Asia/Tokyo',
      country: async () => {
        throw new Error('offline');
      },
    });
    expect(await d.start()).toEqual({ language: 'de', reloading: false });
    expect(await d.start()).toEqual({ language: 'de', reloading: false });
    expect(d.storage.entries()).toEqual({});
    expect(d.calls).toMatchObject({ reloads: 0, geo: 2 });
  });

  it.each([
    [{ [LOCALE_KEY]: 'fr' }, 'ru'],
    [{ [LOCALE_KEY]: 'EN' }, 'ru'],
    [{ [LOCALE_KEY]: '', [AUTO_LOCALE_KEY]: 'pl' }, 'pl'],
    [{ [AUTO_LOCALE_KEY]: 'xx' }, 'ru'],
  ])('only the four codes are read from storage: %j → %s', async (stored, expected) => {
    const d = device({
      storage: stored,
      systemLanguages: ['ru'],
      timeZone: 'Europe/Moscow',
      country: async () => 'RU',
    });
    expect((await d.start()).language).toBe(expected);
  });

  it('setLanguage stores the pick and reloads', () => {
    const storage = memoryStorage({ [AUTO_LOCALE_KEY]: 'en' });
    let reloads = 0;
    setLanguage('pl', storage, () => (reloads += 1));
    expect(storage.entries()).toEqual({ [AUTO_LOCALE_KEY]: 'en', [LOCALE_KEY]: 'pl' });
    expect(reloads).toBe(1);
  });
});

describe('GET /geo', () => {
  let server: Server;
  let base: string;
  const replies: Record<string, (res: import('node:http').ServerResponse) => void> = {
    '/ok/geo': (res) => res.end(JSON.stringify({ country: 'PL' })),
    '/slow/geo': (res) => void setTimeout(() => res.end('{"country":"DE"}'), 2000),
    '/fail/geo': (res) => res.writeHead(500).end('{}'),
    '/empty/geo': (res) => res.end('{"country":""}'),
    '/html/geo': (res) => res.end('<html>'),
  };

  beforeAll(async () => {
    server = createServer((req, res) => replies[req.url ?? '']?.(res) ?? res.writeHead(404).end());
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => {
    server.closeAllConnections();
    server.close();
  });

  it('reads the country from the primary address', async () => {
    expect(await fetchGeoCountry(`${base}/ok`)).toBe('PL');
    expect(await fetchGeoCountry(`${base}/ok/`)).toBe('PL');
  });

  it.each(['/slow', '/fail', '/empty', '/html', '/missing'])('%s is a failure', async (path) => {
    await expect(fetchGeoCountry(`${base}${path}`, 100)).rejects.toThrow();
  });

  it('is a failure without a configured address', async () => {
    await expect(fetchGeoCountry('')).rejects.toThrow();
  });
});
