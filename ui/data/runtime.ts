// The real clock, random source and zone, wrapped once so repositories can take test doubles.

import { createIdGenerator } from '@core/id';
import { effectiveTimeZone, nowIso, todayLocal } from '@core/time';

export interface Clock {
  /** Milliseconds since the Unix epoch. */
  now(): number;
}

export const systemClock: Clock = { now: () => Date.now() };

const RANDOM_POOL_BYTES = 4096;

/**
 * A source of random bytes drawn from the system a few kilobytes at a time, each byte handed
 * out once: one draw per id cost more than everything else in making it (an import makes
 * thousands at once).
 */
export function pooledRandomBytes(): (n: number) => Uint8Array {
  let pool = new Uint8Array(0);
  let at = 0;
  return (n) => {
    if (n > RANDOM_POOL_BYTES) return crypto.getRandomValues(new Uint8Array(n));
    if (at + n > pool.length) {
      // A fresh array, so views handed out earlier never see their bytes change.
      pool = crypto.getRandomValues(new Uint8Array(RANDOM_POOL_BYTES));
      at = 0;
    }
    at += n;
    return pool.subarray(at - n, at);
  };
}

/** The interface's single id generator: ids made anywhere in this instance sort in order. */
export const newId: () => string = createIdGenerator(() => Date.now(), pooledRandomBytes());

export function currentIso(clock: Clock = systemClock): string {
  return nowIso(clock.now());
}

/** The zone the operating system reports, if any. */
export function systemTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || undefined;
  } catch {
    return undefined;
  }
}

/** `user.tz` when set and known, else the system zone, else "UTC". */
export function effectiveZone(userTz: string | null | undefined): string {
  return effectiveTimeZone(userTz, systemTimeZone());
}

/** Today's local date in a zone (default: the system's). */
export function todayIn(zone?: string, clock: Clock = systemClock): string {
  return todayLocal(clock.now(), zone ?? effectiveZone(''));
}
