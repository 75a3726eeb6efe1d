import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const MAIN = join(__dirname, '..', 'dist', 'main.js');

const alive = (pid: number) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

describe.skipIf(!existsSync(MAIN))('the stand-in program', () => {
  it(
    'in test mode ends by itself once the run that started it is gone',
    { timeout: 20_000 },
    async () => {
      const data = mkdtempSync(join(tmpdir(), 'stand-in-orphan-'));
      try {
        // The shell starts it in the background and exits at once, leaving it an orphan.
        const pid = Number(
          execFileSync('sh', [
            '-c',
            `node "${MAIN}" --test --port 0 --quiet --data "${data}" >/dev/null 2>&1 & echo $!`,
          ]).toString(),
        );
        expect(pid).toBeGreaterThan(0);
        await expect.poll(() => alive(pid), { timeout: 10_000, interval: 200 }).toBe(false);
      } finally {
        rmSync(data, { recursive: true, force: true });
      }
    },
  );
});
