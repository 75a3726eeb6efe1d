// Arrow keys, Home and End move between the tabs of a tab list, wrapping at both ends.

/** The tab a key moves to from `current`, or null when the key does not move between tabs. */
export function tabAfterKey<T>(tabs: readonly T[], current: T, key: string): T | null {
  if (tabs.length === 0) return null;
  if (key === 'Home') return tabs[0]!;
  if (key === 'End') return tabs[tabs.length - 1]!;
  const step = key === 'ArrowRight' ? 1 : key === 'ArrowLeft' ? -1 : 0;
  if (!step) return null;
  const i = tabs.indexOf(current);
  return tabs[(i + step + tabs.length) % tabs.length] ?? null;
}
