// Time-ordered row ids: UUID version 7 with a 12-bit counter in rand_a, so ids made by one
// generator sort as text in creation order, also within one millisecond and when the clock
// steps back.

export interface IdGeneratorState {
  /** Last millisecond used; -1 before the first id. */
  lastMs: number;
  /** 12-bit counter within `lastMs`. */
  counter: number;
}

export const initialIdState: IdGeneratorState = { lastMs: -1, counter: 0 };

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));

/**
 * One step of the generator: `nowMs` is the clock in milliseconds since the epoch, `random` 16
 * bytes from a cryptographic source. Returns the id and the state to pass to the next step.
 */
export function idNext(
  state: IdGeneratorState,
  nowMs: number,
  random: Uint8Array,
): { id: string; state: IdGeneratorState } {
  if (random.length < 16) throw new RangeError('idNext needs 16 random bytes');
  const now = Math.floor(nowMs);
  let { lastMs, counter } = state;
  if (now <= lastMs) {
    counter = (counter + 1) & 0xfff;
    if (counter === 0) lastMs += 1;
  } else {
    lastMs = now;
    counter = (random[6]! << 4) & 2047;
  }

  const b = new Uint8Array(16);
  b.set(random.subarray(0, 16));
  // 48-bit big-endian milliseconds; split because bitwise ops are 32-bit.
  const high = Math.floor(lastMs / 2 ** 32);
  const low = lastMs >>> 0;
  b[0] = (high >>> 8) & 0xff;
  b[1] = high & 0xff;
  b[2] = (low >>> 24) & 0xff;
  b[3] = (low >>> 16) & 0xff;
  b[4] = (low >>> 8) & 0xff;
  b[5] = low & 0xff;
  b[6] = 0x70 | (counter >>> 8);
  b[7] = counter & 0xff;
  b[8] = 0x80 | (random[8]! & 0x3f);

  let hex = '';
  for (let i = 0; i < 16; i++) hex += HEX[b[i]!];
  const id = `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
  return { id, state: { lastMs, counter } };
}

/**
 * Random bytes taken from a pool refilled `poolSize` bytes at a time: a drain writing a thousand
 * rows asks the system once per 256 ids, not once per id. Every byte is handed out once.
 */
export function pooledRandom(
  fill: (buffer: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>,
  poolSize = 4096,
): (n: number) => Uint8Array {
  let pool = new Uint8Array(0);
  let at = 0;
  return (n) => {
    if (n > poolSize) return fill(new Uint8Array(n));
    if (at + n > pool.length) {
      pool = fill(new Uint8Array(poolSize));
      at = 0;
    }
    const out = pool.slice(at, at + n);
    at += n;
    return out;
  };
}

/**
 * A generator holding its own state; the clock and the random source are injected so tests
 * can drive them. The interface makes exactly one of these.
 */
export function createIdGenerator(
  now: () => number,
  randomBytes: (n: number) => Uint8Array,
): () => string {
  let state = initialIdState;
  return () => {
    const step = idNext(state, now(), randomBytes(16));
    state = step.state;
    return step.id;
  };
}

/** The 48-bit millisecond part of a version-7 id. */
export function idTimestampMs(id: string): number {
  return parseInt(id.slice(0, 8) + id.slice(9, 13), 16);
}
