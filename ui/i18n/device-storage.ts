// Per-device preferences live in the web view's local storage; this seam lets tests drive it.
export interface DeviceStorage {
  get(key: string): string | null;
  set(key: string, value: string): void;
}

/** The web view's local storage; a storage that refuses access reads as empty. */
export const browserStorage: DeviceStorage = {
  get(key) {
    try {
      return globalThis.localStorage?.getItem(key) ?? null;
    } catch {
      return null;
    }
  },
  set(key, value) {
    try {
      globalThis.localStorage?.setItem(key, value);
    } catch {
      // A full or blocked storage only loses the preference.
    }
  },
};

export function memoryStorage(initial: Record<string, string> = {}): DeviceStorage & {
  entries(): Record<string, string>;
} {
  const values = new Map(Object.entries(initial));
  return {
    get: (key) => values.get(key) ?? null,
    set: (key, value) => void values.set(key, value),
    entries: () => Object.fromEntries(values),
  };
}
