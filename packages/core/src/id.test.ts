import { describe, expect, it } from 'vitest';
import { createIdGenerator, idNext, idTimestampMs, initialIdState, pooledRandom } from './id';

const UUID_V7 = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

function bytes(fill: number, overrides: Record<number, number> = {}): Uint8Array {
  const b = new Uint8Array(16).fill(fill);
  for (const [i, v] of Object.entries(overrides)) b[Number(i)] = v;
  return b;
}

/** A generator over a scripted clock and a counting random source. */
function scripted(times: number[]) {
  let t = 0;
  let r = 0;
  return createIdGenerator(
    () => times[Math.min(t++, times.length - 1)]!,
    () => bytes(r++ & 0xff),
  );
}

describe('idNext', () => {
  it('lays out the RFC 9562 example timestamp, version, counter and variant', () => {
    // 2022-02-22T19:22:22Z = 0x017F22E279B0 ms, the example instant of RFC 9562.
    const random = bytes(0xff, { 6: 0x0a });
    const { id, state } = idNext(initialIdState, 0x017f22e279b0, random);
    // counter seed = (0x0a << 4) & 2047 = 0x0a0
    expect(id).toBe('017f22e2-79b0-70a0-bfff-ffffffffffff');
    expect(state).toEqual({ lastMs: 0x017f22e279b0, counter: 0xa0 });
    expect(idTimestampMs(id)).toBe(0x017f22e279b0);
  });

  it.each([
    ['all zero bytes', 0x00, 0],
    ['all 0xff bytes', 0xff, 2 ** 48 - 1],
    ['mixed bytes', 0x5a, 1_700_000_000_123],
  ])('keeps version 7 and variant 10 with %s', (_name, fill, ms) => {
    const { id } = idNext(initialIdState, ms, bytes(fill));
    expect(id).toMatch(UUID_V7);
    expect(id).toHaveLength(36);
    expect(idTimestampMs(id)).toBe(ms);
  });

  it('seeds the counter below 2048 in steps of 16', () => {
    for (const b6 of [0x00, 0x01, 0x7f, 0x80, 0xff]) {
      const { state } = idNext(initialIdState, 1000, bytes(0, { 6: b6 }));
      expect(state.counter % 16).toBe(0);
      expect(state.counter).toBeLessThan(2048);
    }
  });

  it('advances the millisecond when the counter wraps', () => {
    const s = { lastMs: 5000, counter: 0xfff };
    const { id, state } = idNext(s, 5000, bytes(0));
    expect(state).toEqual({ lastMs: 5001, counter: 0 });
    expect(idTimestampMs(id)).toBe(5001);
  });

  it('rejects a short random buffer', () => {
    expect(() => idNext(initialIdState, 0, new Uint8Array(8))).toThrow(RangeError);
  });
});

describe('createIdGenerator', () => {
  it.each([
    ['same millisecond', [1000, 1000, 1000, 1000]],
    ['clock going backwards', [5000, 4000, 3000, 5000, 5001]],
    ['mixed forward and back', [10, 20, 15, 20, 21, 19, 30]],
  ])('yields strictly increasing ids with %s', (_name, times) => {
    const gen = scripted(times);
    const ids = times.map(() => gen());
    for (let i = 1; i < ids.length; i++) expect(ids[i]! > ids[i - 1]!).toBe(true);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it('stays ordered across a counter wrap within one millisecond', () => {
    const gen = scripted([7000]);
    const ids = Array.from({ length: 4200 }, () => gen());
    for (let i = 1; i < ids.length; i++) expect(ids[i]! > ids[i - 1]!).toBe(true);
    // The first seed is at most 2032, so 4200 ids must spill into the next millisecond.
    expect(idTimestampMs(ids.at(-1)!)).toBe(7001);
  });

  it('does not go back to the clock after an artificial advance', () => {
    const times = [...Array<number>(4097).fill(7000), 7001, 7002];
    const gen = scripted(times);
    const ids = times.map(() => gen());
    for (let i = 1; i < ids.length; i++) expect(ids[i]! > ids[i - 1]!).toBe(true);
    expect(idTimestampMs(ids.at(-1)!)).toBe(7002);
  });
});

describe('pooledRandom', () => {
  it('hands out every byte of the source once, across refills, in one fill per pool', () => {
    let next = 0;
    let fills = 0;
    const counting = (b: Uint8Array<ArrayBuffer>) => {
      fills += 1;
      for (let i = 0; i < b.length; i++) b[i] = next++ & 0xff;
      return b;
    };
    const random = pooledRandom(counting, 40);
    const taken = [16, 16, 16, 5, 64].map((n) => Array.from(random(n)));
    expect(taken.map((t) => t.length)).toEqual([16, 16, 16, 5, 64]);
    // 16 + 16 from the first pool, 16 + 5 from the second (8 bytes left unused), 64 directly.
    expect(taken[0]![0]).toBe(0);
    expect(taken[1]![0]).toBe(16);
    expect(taken[2]![0]).toBe(40);
    expect(taken[3]![0]).toBe(56);
    expect(taken[4]![0]).toBe(80);
    expect(fills).toBe(3);
  });
});
