import { describe, expect, it } from 'vitest';
import { formatChange, formatMargin } from './format';

// Intl writes the group separator as a no-break space.
const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, ' ');

describe('month card numbers', () => {
  it.each([
    [null, '—', '—'],
    [25, '25%', '+25%'],
    [12.5, '12,5%', '+12,5%'],
    [-66.7, '-66,7%', '-66,7%'],
    [0, '0%', '0%'],
    [1234.5, '1 234,5%', '+1 234,5%'],
  ])('%s → margin %s, change %s', (value, margin, change) => {
    expect(plain(formatMargin(value))).toBe(margin);
    expect(plain(formatChange(value))).toBe(change);
  });
});
