// What every domain filler gets: the options, the date span, one random stream per domain,
// the id maker and the row sink.

import { idNext, initialIdState } from '../../packages/core/src/id';
import { addDays, dateRange, localIso } from './days';
import { Rng } from './rng';
import { RowSink } from './rows';

export interface SampleShape {
  /** Seed of every random choice. */
  seed: number;
  /** Years of history up to `today`. */
  years: number;
  /** Multiplies the sizes of the big tables (1 = the full vault). */
  scale: number;
  /** The local date the history ends on, "YYYY-MM-DD". */
  today: string;
}

export class Gen {
  readonly rows = new RowSink();
  /** First day of the history. */
  readonly start: string;
  readonly days: string[];
  private readonly idRandom: Rng;

  constructor(readonly shape: SampleShape) {
    this.start = addDays(shape.today, -Math.round(shape.years * 365.25) + 1);
    this.days = dateRange(this.start, shape.today);
    this.idRandom = new Rng(shape.seed, 'ids');
  }

  /** An independent stream per domain, so one domain's changes leave the others alone. */
  rng(domain: string): Rng {
    return new Rng(this.shape.seed, domain);
  }

  /** A row id as the program makes it (UUID v7), stamped with the row's creation instant. */
  id(createdIso: string): string {
    return idNext(initialIdState, Date.parse(createdIso), this.idRandom.bytes(16)).id;
  }

  /** A table size at this scale, at least `min`. */
  n(full: number, min = 1): number {
    return Math.max(min, Math.round(full * this.shape.scale));
  }

  /** Creation instant of a row entered on a local day at a plausible hour. */
  at(date: string, r: Rng, fromHour = 8, toHour = 22): string {
    return localIso(date, r.int(fromHour, toHour - 1), r.int(0, 59), r.int(0, 59));
  }

  /** Random day of the history, optionally within [from, to]. */
  day(r: Rng, from = this.start, to = this.shape.today): string {
    const lo = from < this.start ? this.start : from;
    const hi = to > this.shape.today ? this.shape.today : to;
    const span = Math.max(0, Math.round((Date.parse(hi) - Date.parse(lo)) / 86_400_000));
    return addDays(lo, r.int(0, span));
  }
}

/** created_at and updated_at of a row written once. */
export function stamps(iso: string): { created_at: string; updated_at: string } {
  return { created_at: iso, updated_at: iso };
}
