// The health page on the five-year sample vault, each read against the bare db_query of the
// same rows, with the ratio against the goal of 1.5×:
// - product search as the user types "куриная грудка", over the built-in base and ~5 000 own
//   products added here, timed per keystroke;
// - the food day view (entries, day sums, the target from the profile and the weight of the day);
// - the 30-day calorie chart (eaten and burned per day, today's target).
// SAMPLE_BENCH_SCALE (default 1) shrinks the vault, HEALTH_BENCH_ROUNDS (200) sets the rounds.
//   OMBRELUNE_BUILD=build npx vitest bench --run --config bench/vitest.config.ts bench/health.bench.ts

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { chartFrom, productSearchParams } from '@core/health';
import { normalizeText } from '@core/text';
import { DatabaseClient } from '../ui/data/database-client';
import { FoodRepository } from '../ui/data/health-food-repository';
import { HealthRepository } from '../ui/data/health-repository';
import { loadFoodDay, loadKcalChart } from '../ui/sections/health/health-loads';
import {
  bridgeCliBuilt,
  createSampleVault,
  DEFAULT_SHAPE,
  defaultBridgeCli,
  homeEnv,
  startBridge,
} from './sample-vault/generate';
import { interleaved, ms, sayer, verdict } from './interleaved';

const ROUNDS = Number(process.env.HEALTH_BENCH_ROUNDS ?? 200);
const WARMUP = 10;
const GOAL_RATIO = 1.5;
const SCALE = Number(process.env.SAMPLE_BENCH_SCALE ?? 1);
const OWN_PRODUCTS = 5000;
const TYPED = 'куриная грудка';
const TODAY = DEFAULT_SHAPE.today;

const say = sayer('health');

const ready = bridgeCliBuilt();
if (!ready) say(`skipped: ${defaultBridgeCli()} is not built`);
const home = mkdtempSync(join(tmpdir(), 'ombrelune-health-bench-'));
const made = ready ? await createSampleVault({ home, scale: SCALE }) : undefined;

/** Own products with made-up names built from a few words, written in batches. */
async function addOwnProducts(db: DatabaseClient): Promise<void> {
  const words = ['домашний', 'куриный', 'суп', 'салат', 'гречневый', 'пирог', 'грудка', 'соус'];
  const stamp = '2026-01-01T00:00:00.000Z';
  for (let start = 0; start < OWN_PRODUCTS; start += 500) {
    const statements = [];
    for (let i = start; i < start + 500; i++) {
      const name = `${words[i % 8]} ${words[(i * 7 + 3) % 8]} ${i}`;
      statements.push({
        sql: `INSERT INTO health_products (id, source, name, name_search, kcal_100, created_at,
                updated_at) VALUES (?, 'user', ?, ?, ?, ?, ?)`,
        params: [`bench-p-${i}`, name, normalizeText(name), 50 + (i % 400), stamp, stamp],
      });
    }
    await db.batch(statements);
  }
}

const compare = (page: () => Promise<unknown>, bare: () => Promise<unknown>) =>
  interleaved(page, bare, { rounds: ROUNDS, warmup: WARMUP });

describe.skipIf(!ready)('health page on the five-year sample vault', () => {
  bench(
    `product search, food day and 30-day chart against the bare db_query (${ROUNDS} rounds each)`,
    async () => {
      const cli = startBridge(defaultBridgeCli(), homeEnv(home));
      try {
        await cli.call('db_open', { googleSub: made!.googleSub });
        const db = new DatabaseClient((cmd, args) => cli.call(cmd, args));
        const food = new FoodRepository(db);
        const health = new HealthRepository(db);
        await addOwnProducts(db);

        // Each keystroke: the repository's search against the same SELECT sent bare.
        const prefixes = [...TYPED].map((_, i) => TYPED.slice(0, i + 1));
        const searchSql = `SELECT * FROM health_products
            WHERE archived = 0 AND (? = '' OR name_search LIKE ? OR name_search LIKE ?)
            ORDER BY (source = 'user') DESC, uses DESC, name_search ASC`;
        const search = await compare(
          async () => {
            for (const p of prefixes) await food.searchProducts(p);
          },
          async () => {
            for (const p of prefixes)
              await db.query(searchSql, productSearchParams(p, false).params);
          },
        );
        const hits = (await food.searchProducts(TYPED)).length;
        say(
          `product search per keystroke ${ms(search.page / prefixes.length)} vs bare ` +
            `${ms(search.bare / prefixes.length)} (${prefixes.length} keystrokes, ` +
            `${OWN_PRODUCTS} own + 161 built-in products, ${hits} found): ${verdict(search.ratio, GOAL_RATIO)}`,
        );

        // The busiest day of the last month.
        const busiest = await db.query<{ date: string; n: number }>(
          `SELECT date, COUNT(*) AS n FROM health_food WHERE deleted_at IS NULL AND date BETWEEN ? AND ?
            GROUP BY date ORDER BY n DESC, date DESC LIMIT 1`,
          [chartFrom(TODAY), TODAY],
        );
        const day = busiest[0]?.date ?? TODAY;
        const dayBare = () =>
          Promise.all([
            db.query(
              'SELECT * FROM health_food WHERE date = ? AND deleted_at IS NULL ORDER BY created_at, id',
              [day],
            ),
            db.query(
              `SELECT COALESCE(SUM(kcal), 0) AS kcal, COALESCE(SUM(protein), 0) AS protein,
                      COALESCE(SUM(fat), 0) AS fat, COALESCE(SUM(carbs), 0) AS carbs
                 FROM health_food WHERE date = ? AND deleted_at IS NULL`,
              [day],
            ),
            db.query(
              `SELECT COALESCE(SUM(kcal), 0) AS kcal, COALESCE(SUM(distance_m), 0) AS distance_m
                 FROM health_activity WHERE date = ? AND deleted_at IS NULL`,
              [day],
            ),
            db.query(
              'SELECT sex, birth_year, height_cm, activity_factor, kcal_target FROM health_profile WHERE id = 1',
            ),
            db.query(
              'SELECT date, kg FROM health_weight WHERE date <= ? ORDER BY date DESC LIMIT 1',
              [day],
            ),
          ]);
        const dayView = await compare(() => loadFoodDay(food, health, day), dayBare);
        const entries = (await loadFoodDay(food, health, day)).entries.length;
        say(
          `food day view ${ms(dayView.page)} vs bare ${ms(dayView.bare)} (${day}, ${entries} entries): ` +
            verdict(dayView.ratio, GOAL_RATIO),
        );

        const from = chartFrom(TODAY);
        const chartBare = () =>
          Promise.all([
            db.query(
              `SELECT date, SUM(kcal) AS kcal FROM health_food
                WHERE date BETWEEN ? AND ? AND deleted_at IS NULL GROUP BY date`,
              [from, TODAY],
            ),
            db.query(
              `SELECT date, SUM(COALESCE(kcal, 0)) AS kcal FROM health_activity
                WHERE date BETWEEN ? AND ? AND deleted_at IS NULL GROUP BY date`,
              [from, TODAY],
            ),
            db.query(
              'SELECT sex, birth_year, height_cm, activity_factor, kcal_target FROM health_profile WHERE id = 1',
            ),
            db.query(
              'SELECT date, kg FROM health_weight WHERE date <= ? ORDER BY date DESC LIMIT 1',
              [TODAY],
            ),
          ]);
        const chart = await compare(() => loadKcalChart(food, health, TODAY), chartBare);
        const days = (await loadKcalChart(food, health, TODAY)).days.length;
        say(
          `30-day calorie chart ${ms(chart.page)} vs bare ${ms(chart.bare)} (${days} days): ` +
            verdict(chart.ratio, GOAL_RATIO),
        );
      } finally {
        await cli.close();
        // vitest's bench mode runs no afterAll hooks.
        rmSync(home, { recursive: true, force: true });
      }
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
