// Cold start of the app to its first painted frame, against a bare WebKitGTK window showing the
// same page, measured in the same run and reported as a ratio of medians.
//   node bench/cold-start.mjs BUILD_DIR [RUNS]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const build = resolve(process.argv[2] ?? 'build');
const runs = Number(process.argv[3] ?? 9);

function once(binary, args) {
  // A fresh configuration folder each time, so no remembered window state changes the work.
  const config = mkdtempSync(join(tmpdir(), 'ombrelune-bench-'));
  const start = process.hrtime.bigint();
  const r = spawnSync(binary, args, {
    env: { ...process.env, XDG_CONFIG_HOME: config },
    stdio: 'ignore',
    timeout: 60_000,
  });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  rmSync(config, { recursive: true, force: true });
  if (r.status !== 0) throw new Error(`${binary} exited with ${r.status ?? r.signal}`);
  return ms;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const app = [];
const bare = [];
once(join(build, 'bare_window'), []); // warm the file cache for both
once(join(build, 'ombrelune'), ['--exit-after-first-paint']);
for (let i = 0; i < runs; i += 1) {
  bare.push(once(join(build, 'bare_window'), []));
  app.push(once(join(build, 'ombrelune'), ['--exit-after-first-paint']));
}
const ratio = median(app) / median(bare);
console.log(
  `cold start to first paint: app ${median(app).toFixed(0)} ms, bare window ${median(bare).toFixed(0)} ms, ratio ${ratio.toFixed(2)}x (goal <= 1.30x)`,
);
