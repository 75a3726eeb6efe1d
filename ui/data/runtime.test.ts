// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { newId } from './runtime';

describe('newId', () => {
  it('gives the ids of a large import each their own value, in creation order', () => {
    const ids = Array.from({ length: 5000 }, newId);
    expect(new Set(ids).size).toBe(ids.length);
    expect([...ids].sort()).toEqual(ids);
  });
});
