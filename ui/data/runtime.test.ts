// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { newId, pooledRandomBytes } from './runtime';

describe('pooledRandomBytes', () => {
  it('hands each byte out once, across refills and for draws larger than the pool', () => {
    const draw = pooledRandomBytes();
    const seen = new Set<string>();
    const views: [Uint8Array, string][] = [];
    for (const n of [16, 16, 4000, 16, 16, 9000, 7, 4096, 16]) {
      const bytes = draw(n);
      expect(bytes).toHaveLength(n);
      const text = Buffer.from(bytes).toString('hex');
      if (n >= 16) {
        expect(seen.has(text)).toBe(false);
        seen.add(text);
      }
      views.push([bytes, text]);
    }
    // No later draw reused or overwrote the bytes of an earlier one.
    for (const [bytes, text] of views) expect(Buffer.from(bytes).toString('hex')).toBe(text);
  });

  it('gives the ids of a large import each their own value, in creation order', () => {
    const ids = Array.from({ length: 5000 }, newId);
    expect(new Set(ids).size).toBe(ids.length);
    expect([...ids].sort()).toEqual(ids);
  });
});
