import { describe, expect, it } from 'vitest';
import { roundTo } from './round';

describe('roundTo', () => {
  it.each([
    // value, decimals, expected
    [2.5, 0, 3],
    [-2.5, 0, -2],
    [-2.51, 0, -3],
    [0.25, 1, 0.3],
    [0.24, 1, 0.2],
    [-0.25, 1, -0.2],
    [-0.05, 1, 0],
    [1.005, 2, 1.01],
    [1.345, 2, 1.35],
    [8.345, 2, 8.35],
    [-8.345, 2, -8.34],
    [1234.5678, 2, 1234.57],
    [1e-7, 2, 0],
    [5e-7, 6, 0.000001],
    [1.5e21, 1, 1.5e21],
    [42, 3, 42],
    [-7, 0, -7],
    [-0, 2, 0],
    [2.675, 2, 2.68],
    [3.14159, undefined, 3],
  ])('roundTo(%s, %s) = %s', (value, decimals, expected) => {
    expect(roundTo(value, decimals)).toBe(expected);
  });

  it.each([NaN, Infinity, -Infinity])('passes %s through', (v) => {
    expect(roundTo(v, 1)).toBe(v);
  });

  it('never yields negative zero', () => {
    expect(Object.is(roundTo(-0.4), 0)).toBe(true);
  });
});
