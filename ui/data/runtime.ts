// The real clock, random source and zone, wrapped once so repositories can take test doubles.

import { createIdGenerator, pooledRandom } from '@core/id';
import { effectiveTimeZone, nowIso, todayLocal } from '@core/time';

export interface Clock {
  /** Milliseconds since the Unix epoch. */
  now(): number;
}

export const systemClock: Clock = { now: () => Date.now() };

/** The interface's single id generator: ids made anywhere in this instance sort in order. */
export const newId: () => string = createIdGenerator(
  () => Date.now(),
  pooledRandom((buffer) => crypto.getRandomValues(buffer)),
);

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
