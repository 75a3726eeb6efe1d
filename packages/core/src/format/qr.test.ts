import { describe, expect, it } from 'vitest';
import { qrModules } from './qr';

// A reader written apart from the encoder, for the single-block versions 1 to 3: it checks the
// fixed patterns, decodes the format bits, unmasks, reads the codewords in the zigzag order,
// checks the Reed–Solomon syndromes and parses the byte-mode text.

const MASKS: ((x: number, y: number) => boolean)[] = [
  (x, y) => (x + y) % 2 === 0,
  (_, y) => y % 2 === 0,
  (x) => x % 3 === 0,
  (x, y) => (x + y) % 3 === 0,
  (x, y) => (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0,
  (x, y) => ((x * y) % 2) + ((x * y) % 3) === 0,
  (x, y) => (((x * y) % 2) + ((x * y) % 3)) % 2 === 0,
  (x, y) => (((x + y) % 2) + ((x * y) % 3)) % 2 === 0,
];
const ECC = [0, 10, 16, 26];

function exp(): number[] {
  const t = [1];
  for (let i = 1; i < 255; i++) {
    let v = t[i - 1]! << 1;
    if (v & 0x100) v ^= 0x11d;
    t.push(v);
  }
  return t;
}
const EXP = exp();
const mul = (a: number, b: number) =>
  a === 0 || b === 0 ? 0 : EXP[(EXP.indexOf(a) + EXP.indexOf(b)) % 255]!;

function read(m: boolean[][]): {
  text: string;
  mask: number;
  level: number;
  syndromesZero: boolean;
} {
  const n = m.length;
  const ver = (n - 17) / 4;
  const isFixed = (x: number, y: number) => {
    const inFinder = (cx: number, cy: number) => Math.abs(x - cx) <= 4 && Math.abs(y - cy) <= 4;
    if (inFinder(3, 3) || inFinder(n - 4, 3) || inFinder(3, n - 4)) return true;
    if (x === 6 || y === 6) return true;
    if ((y === 8 && (x <= 8 || x >= n - 8)) || (x === 8 && (y <= 8 || y >= n - 8))) return true;
    if (ver >= 2 && Math.abs(x - (n - 7)) <= 2 && Math.abs(y - (n - 7)) <= 2) return true;
    return false;
  };
  // Finder centres and timing.
  for (const [cx, cy] of [
    [3, 3],
    [n - 4, 3],
    [3, n - 4],
  ] as const) {
    expect(m[cy]![cx]).toBe(true);
    expect(m[cy]![cx + 2]).toBe(false);
    expect(m[cy]![cx + 3]).toBe(true);
  }
  for (let i = 8; i < n - 8; i++) expect(m[6]![i]).toBe(i % 2 === 0);
  let fmt = 0;
  for (let i = 0; i <= 5; i++) fmt |= (m[i]![8] ? 1 : 0) << i;
  fmt |= (m[7]![8] ? 1 : 0) << 6;
  fmt |= (m[8]![8] ? 1 : 0) << 7;
  fmt |= (m[8]![7] ? 1 : 0) << 8;
  for (let i = 9; i < 15; i++) fmt |= (m[8]![14 - i] ? 1 : 0) << i;
  fmt ^= 0x5412;
  const data5 = fmt >>> 10;
  let rem = data5;
  for (let i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >>> 9) * 0x537);
  expect(((data5 << 10) | rem) & 0x7fff).toBe(fmt);
  const mask = data5 & 7;
  const level = data5 >>> 3;
  const bits: number[] = [];
  for (let right = n - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    for (let v = 0; v < n; v++) {
      for (let j = 0; j < 2; j++) {
        const x = right - j;
        const y = ((right + 1) & 2) === 0 ? n - 1 - v : v;
        if (isFixed(x, y)) continue;
        bits.push((m[y]![x] ? 1 : 0) ^ (MASKS[mask]!(x, y) ? 1 : 0));
      }
    }
  }
  const words: number[] = [];
  for (let i = 0; i + 8 <= bits.length; i += 8)
    words.push(parseInt(bits.slice(i, i + 8).join(''), 2));
  let syndromesZero = true;
  for (let i = 0; i < ECC[ver]!; i++) {
    let s = 0;
    for (const w of words) s = mul(s, EXP[i]!) ^ w;
    if (s !== 0) syndromesZero = false;
  }
  const stream = words.flatMap((w) => [7, 6, 5, 4, 3, 2, 1, 0].map((k) => (w >>> k) & 1));
  const take = (from: number, len: number) => parseInt(stream.slice(from, from + len).join(''), 2);
  expect(take(0, 4)).toBe(0b0100);
  const count = take(4, 8);
  const bytes = Array.from({ length: count }, (_, i) => take(12 + i * 8, 8));
  return { text: new TextDecoder().decode(new Uint8Array(bytes)), mask, level, syndromesZero };
}

describe('qrModules', () => {
  it.each([
    ['a short text', 'OL01ABCD', 21],
    ['a Tron address', 'TJ7mJ1bUeZ7uJc1rXzL3D4XyqH4kWJ2a9s', 29],
    ['an Ethereum address', `0x${'3fa9'.repeat(10)}`, 29],
    ['Cyrillic text', 'Поддержать проект', 29],
  ])('%s reads back', (_, text, size) => {
    const m = qrModules(text)!;
    expect(m).toHaveLength(size);
    const back = read(m);
    expect(back.level).toBe(0);
    expect(back.syndromesZero).toBe(true);
    expect(back.text).toBe(text);
  });

  it('is null for a text beyond version 10', () => {
    expect(qrModules('x'.repeat(300))).toBeNull();
    expect(qrModules('x'.repeat(200))).toHaveLength(57);
  });
});
