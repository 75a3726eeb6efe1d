// What the section benchmarks share: a screen's read timed against the bare query of the same
// rows, in rounds that take turns going first, and the line that says the ratio against the goal.

export const ms = (x: number) => `${x.toFixed(x < 10 ? 2 : 0)} ms`;

export function median(xs: readonly number[]): number {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

/** "1.23× (goal ≤ 1.5×, met)". */
export function verdict(ratio: number, goal: number): string {
  return `${ratio.toFixed(2)}× (goal ≤ ${goal}×${ratio <= goal ? ', met' : ', NOT met'})`;
}

/** Lines on stderr, where vitest's bench mode leaves them readable. */
export function sayer(name: string): (line: string) => void {
  return (line) => process.stderr.write(`${name}: ${line}\n`);
}

export async function timed<T>(read: () => Promise<T>): Promise<[T, number]> {
  const start = performance.now();
  const value = await read();
  return [value, performance.now() - start];
}

export interface Compared<P, B> {
  /** Medians in milliseconds. */
  page: number;
  bare: number;
  ratio: number;
  /** What the last round read. */
  pageValue: P;
  bareValue: B;
}

/**
 * Times `page` and `bare` in turn, each going first every other round, so drift of the machine
 * falls on both alike. The first `warmup` rounds are not counted; `check` sees every round's
 * two results and throws when they disagree.
 */
export async function interleaved<P, B>(
  page: () => Promise<P>,
  bare: () => Promise<B>,
  options: { rounds: number; warmup: number; check?: (page: P, bare: B) => void },
): Promise<Compared<P, B>> {
  const tPage: number[] = [];
  const tBare: number[] = [];
  let last: [P, B] | null = null;
  for (let i = 0; i < options.rounds + options.warmup; i++) {
    const first = i % 2 === 0 ? await timed(bare) : null;
    const [p, pageMs] = await timed(page);
    const [b, bareMs] = first ?? (await timed(bare));
    options.check?.(p, b);
    last = [p, b];
    if (i < options.warmup) continue;
    tPage.push(pageMs);
    tBare.push(bareMs);
  }
  if (!last) throw new Error('no rounds to time');
  const pageMedian = median(tPage);
  const bareMedian = median(tBare);
  return {
    page: pageMedian,
    bare: bareMedian,
    ratio: pageMedian / bareMedian,
    pageValue: last[0],
    bareValue: last[1],
  };
}

/** For reads that return how many rows they saw: both must have seen as many. */
export function sameCount(label: string) {
  return (page: number, bare: number) => {
    if (page !== bare) throw new Error(`${label}: the two reads disagree (${page} vs ${bare})`);
  };
}
