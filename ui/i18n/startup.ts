import { isLanguage, type Language } from '@core/format/language';
import { apiBaseUrl } from '../config';
import { detectLanguage, languageForCountry } from './detect';
import { browserStorage, type DeviceStorage } from './device-storage';
import { setCurrentLanguage } from './translate';

/** The language the user picked. */
export const LOCALE_KEY = 'ombrel.locale';
/** The language derived from the service's country answer. */
export const AUTO_LOCALE_KEY = 'ombrel.locale.auto';

export const GEO_TIMEOUT_MS = 1500;

export interface LanguageEnvironment {
  storage: DeviceStorage;
  systemLanguages: readonly string[];
  timeZone: string | undefined;
  /** The service's country guess; any rejection counts as no answer. */
  fetchCountry: () => Promise<string>;
  reload: () => void;
  setDocumentLanguage: (language: Language) => void;
}

export interface StartupLanguage {
  language: Language;
  /** True when a reload was requested: the caller should not draw. */
  reloading: boolean;
}

function storedLanguage(storage: DeviceStorage, key: string): Language | undefined {
  const value = storage.get(key);
  return isLanguage(value) ? value : undefined;
}

/**
 * Picks and applies the start-up language: the user's pick, else the stored automatic one,
 * else one detected from the zone and system languages. Only in that last case is the
 * service asked for the country, once; its answer is stored and, when it names another
 * language, the interface reloads so the next start reads it.
 */
export async function startLanguage(env: LanguageEnvironment): Promise<StartupLanguage> {
  const picked = storedLanguage(env.storage, LOCALE_KEY);
  const auto = storedLanguage(env.storage, AUTO_LOCALE_KEY);
  const language = picked ?? auto ?? detectLanguage(env.systemLanguages, env.timeZone);
  setCurrentLanguage(language);
  env.setDocumentLanguage(language);
  if (picked || auto) return { language, reloading: false };

  let country: string;
  try {
    country = await env.fetchCountry();
  } catch {
    return { language, reloading: false };
  }
  const fromCountry = languageForCountry(country);
  env.storage.set(AUTO_LOCALE_KEY, fromCountry);
  // A pick made meanwhile always wins over the automatic choice.
  if (fromCountry === language || storedLanguage(env.storage, LOCALE_KEY)) {
    return { language, reloading: false };
  }
  env.reload();
  return { language, reloading: true };
}

/**
 * GET /geo at the primary base address only (no fail-over), abandoned after the time limit.
 * Resolves the `country` text of the reply; rejects on any failure.
 */
export async function fetchGeoCountry(
  baseUrl: string = apiBaseUrl,
  timeoutMs: number = GEO_TIMEOUT_MS,
  fetchImpl: typeof fetch = globalThis.fetch,
): Promise<string> {
  if (!baseUrl) throw new Error('no service address');
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await fetchImpl(`${baseUrl.replace(/\/+$/, '')}/geo`, {
      signal: controller.signal,
    });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const body: unknown = await response.json();
    const country = (body as { country?: unknown } | null)?.country;
    if (typeof country !== 'string' || !country.trim()) throw new Error('no country');
    return country;
  } finally {
    clearTimeout(timer);
  }
}

function browserEnvironment(): LanguageEnvironment {
  let timeZone: string | undefined;
  try {
    timeZone = Intl.DateTimeFormat().resolvedOptions().timeZone || undefined;
  } catch {
    timeZone = undefined;
  }
  return {
    storage: browserStorage,
    systemLanguages: navigator.languages?.length ? navigator.languages : [navigator.language],
    timeZone,
    fetchCountry: () => fetchGeoCountry(),
    reload: () => window.location.reload(),
    setDocumentLanguage: (language) => document.documentElement.setAttribute('lang', language),
  };
}

/** Start-up step of the shell: run before anything is drawn. */
export function startInterfaceLanguage(
  overrides: Partial<LanguageEnvironment> = {},
): Promise<StartupLanguage> {
  return startLanguage({ ...browserEnvironment(), ...overrides });
}

/** Stores the user's pick and reloads the interface in it. */
export function setLanguage(
  language: Language,
  storage: DeviceStorage = browserStorage,
  reload: () => void = () => window.location.reload(),
): void {
  storage.set(LOCALE_KEY, language);
  reload();
}
