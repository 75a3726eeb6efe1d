import { decodeInboxPayload, type OpenedItem } from '@core/bot';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { botLabels, RepositoryInboxTargets } from './inbox-targets';
import { BotInboxStore } from '../../data/bot-inbox';
import { invoke } from '../../data/bridge';
import { DatabaseClient } from '../../data/database-client';
import { DiaryRepository } from '../../data/diary-repository';
import { FinanceRepository } from '../../data/finance-repository';
import { HabitRepository } from '../../data/habits-repository';
import { HealthBotEntries } from '../../data/health-bot';
import { FoodRepository } from '../../data/health-food-repository';
import { HealthRepository } from '../../data/health-repository';
import type { SqlRow } from '../../data/sql';
import { TaskRepository } from '../../data/tasks-repository';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();
const DATE = '2026-03-10';
const TABLES = [
  'diary_entries',
  'tasks',
  'fin_transactions',
  'health_food',
  'health_water',
  'health_vitals',
  'health_activity',
];

/** One of each kind an inbox brings, with the references made from `prefix`. */
function mixed(prefix: string, habitId: string): OpenedItem[] {
  const payloads: [string, object][] = [
    ['mood', { score: 3 }],
    ['habit', { habit_id: habitId }],
    ['entry', { entry: { kind: 'task', text: 'Позвонить маме завтра в 18:00' } }],
    ['entry', { entry: { kind: 'expense', amount: '350', comment: 'кофе' } }],
    ['entry', { entry: { kind: 'income', amount: '1200.5', currency: 'EUR' } }],
    ['entry', { entry: { kind: 'water', ml: 300 } }],
    [
      'entry',
      { entry: { kind: 'vitals', systolic: 120, diastolic: 80, pulse: 70 }, time: '08:15' },
    ],
    ['entry', { entry: { kind: 'food', name: 'Борщ', kcal: 320, grams: 300 }, hour: 13 }],
    ['entry', { entry: { kind: 'food', name: 'гречка', kcal: null, grams: 200 }, hour: 9 }],
    ['entry', { entry: { kind: 'food', name: 'непонятное', kcal: null } }],
    ['entry', { entry: { kind: 'food', name: 'омлет', kcal: null, kcal_estimate: 250 } }],
    ['entry', { entry: { kind: 'activity', name: 'бег', distance_m: 5000, minutes: 30 } }],
    ['entry', { entry: { kind: 'activity', name: 'скалолазание', minutes: 60 } }],
    ['entry', { entry: { kind: 'activity', name: 'Скалолазание', minutes: 45 } }],
  ];
  return payloads.map(([type, body], i) => ({
    ref: `${prefix}-${i}`,
    action: decodeInboxPayload(type, JSON.stringify({ date: DATE, ...body })),
  }));
}

describe.skipIf(!storeReady)('bot inbox drain in one batch, through bridge-cli', () => {
  let vault: TestVault;
  const calls: Record<string, number> = {};
  const db = new DatabaseClient(async (cmd, args) => {
    calls[cmd] = (calls[cmd] ?? 0) + 1;
    return invoke(cmd, args as never);
  });
  let store: BotInboxStore;
  let oneByOne: RepositoryInboxTargets;
  let habits: HabitRepository;

  beforeAll(async () => {
    vault = await openTestVault('bot-inbox');
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      ...TABLES.map((t) => ({ sql: `DELETE FROM ${t}` })),
      { sql: 'DELETE FROM habit_checks' },
      { sql: "DELETE FROM health_activity_types WHERE id NOT LIKE 'at-%'" },
    ]);
    const health = new HealthRepository(db);
    const food = new FoodRepository(db);
    const diary = new DiaryRepository(db);
    const tasks = new TaskRepository(db);
    const finance = new FinanceRepository(db);
    habits = new HabitRepository(db);
    store = new BotInboxStore(db, { diary, tasks, habits, finance, health, food });
    oneByOne = new RepositoryInboxTargets({
      diary,
      habits,
      tasks,
      entries: new HealthBotEntries(db, health, food, finance),
    });
    await finance.ensureDefaults('RUB');
    await health.setWeight('2026-03-01', 72);
  });

  const write = (items: OpenedItem[]) =>
    store.write(items, { mainCurrency: 'RUB', labels: botLabels() });

  /** The rows made from references starting with `prefix`, without ids, times and reference. */
  async function rowsOf(prefix: string): Promise<Record<string, SqlRow[]>> {
    const out: Record<string, SqlRow[]> = {};
    for (const t of TABLES) {
      const rows = await db.query<SqlRow>(
        `SELECT * FROM ${t} WHERE origin_ref LIKE ? ORDER BY origin_ref`,
        [`${prefix}-%`],
      );
      out[t] = rows.map((r) => {
        const kept = { ...r };
        for (const k of ['id', 'created_at', 'updated_at', 'origin_ref']) delete kept[k];
        return kept;
      });
    }
    return out;
  }

  it('writes the same rows as the items written one by one', async () => {
    const batchHabit = await habits.create({ title: 'Зарядка' });
    const singleHabit = await habits.create({ title: 'Чтение' });
    const plans = await write(mixed('b', batchHabit.id));
    expect(plans.map((p) => p.result)).toEqual(Array(14).fill('write'));
    for (const { ref, action } of mixed('s', singleHabit.id)) {
      await oneByOne.apply(ref, action, 'RUB');
    }
    const [batch, single] = [await rowsOf('b'), await rowsOf('s')];
    expect(batch).toEqual(single);
    expect(Object.values(batch).flat()).toHaveLength(13);
    const checks = await db.query(
      'SELECT habit_id, date, done FROM habit_checks ORDER BY habit_id',
    );
    expect(checks).toEqual(
      [batchHabit.id, singleHabit.id].sort().map((id) => ({ habit_id: id, date: DATE, done: 1 })),
    );
    // The kind of workout made by the batch is the one both used, counted four times.
    expect(
      await db.query("SELECT name, uses FROM health_activity_types WHERE id NOT LIKE 'at-%'"),
    ).toEqual([{ name: 'Скалолазание', uses: 4 }]);
  });

  it('reads the same few times for 14 items as for 140, and writes once', async () => {
    const habit = await habits.create({ title: 'Зарядка' });
    const counted = async (items: OpenedItem[]) => {
      for (const k of Object.keys(calls)) delete calls[k];
      await write(items);
      return { ...calls };
    };
    const small = await counted(mixed('x', habit.id));
    const big = await counted(
      Array.from({ length: 10 }, (_, i) => mixed(`y${i}`, habit.id)).flat(),
    );
    expect(small).toEqual({ db_query: small.db_query, db_batch: 1 });
    expect(big).toEqual(small);
    expect(Object.values(await rowsOf('y9')).flat()).toHaveLength(13);
  });

  it('writes an item once when it comes twice in a drain or again in a later one', async () => {
    const items = mixed('d', 'none');
    const [water, task] = [items[5]!, items[2]!];
    const first = await write([water, task, water, task]);
    expect(first.map((p) => p.result)).toEqual(['write', 'write', 'skip', 'skip']);
    const again = await write([task, water]);
    expect(again.map((p) => p.result)).toEqual(['skip', 'skip']);
    const rows = await rowsOf('d');
    expect([rows.health_water?.length, rows.tasks?.length]).toEqual([1, 1]);
  });

  it('skips every kind of entry on a later drain, even after its rows were deleted', async () => {
    const items = mixed('g', 'none').filter((i) => i.action.kind !== 'habit');
    const first = await write(items);
    expect(first.filter((p) => p.result === 'write')).toHaveLength(items.length);
    await db.batch(
      TABLES.map((t) => ({
        sql: `UPDATE ${t} SET deleted_at = '2026-03-11T00:00:00.000Z' WHERE origin_ref LIKE 'g-%'`,
      })),
    );
    const again = await write(items);
    expect(again.map((p) => p.result)).toEqual(items.map(() => 'skip'));
    const live = await Promise.all(
      TABLES.map((t) =>
        db.query(`SELECT 1 FROM ${t} WHERE origin_ref LIKE 'g-%' AND deleted_at IS NULL`),
      ),
    );
    expect(live.flat()).toEqual([]);
  });
});
