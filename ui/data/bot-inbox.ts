// A drain of the bot inbox written at once: the look-ups read once for all items, every planned
// row turned into its section's statement, and all of them in one transaction.

import {
  foodLookupOf,
  foodNameOf,
  planInboxWrites,
  type FoundFoods,
  type InboxLookups,
  type InboxPlanContext,
  type InboxWrite,
  type ItemPlan,
  type OpenedItem,
} from '@core/bot';
import type { Currency } from '@core/finance';
import type { BotLabels, Dish, Product } from '@core/health';
import type { DatabaseClient, Statement } from './database-client';
import type { DiaryRepository } from './diary-repository';
import {
  TRANSACTIONS_PER_INSERT,
  transactionInsert,
  type FinanceRepository,
} from './finance-repository';
import type { HabitRepository } from './habits-repository';
import type { FoodRepository } from './health-food-repository';
import type { HealthRepository } from './health-repository';
import { mergeInserts } from './sql';
import type { TaskRepository } from './tasks-repository';

type UseTable = 'health_products' | 'health_dishes' | 'health_activity_types';

const TABLE_ORDER: readonly InboxWrite['table'][] = [
  'health_activity_types',
  'diary_entries',
  'habit_checks',
  'tasks',
  'fin_transactions',
  'health_water',
  'health_vitals',
  'health_food',
  'health_activity',
];

/** Tables whose rows carry the inbox item id they came from. */
const ORIGIN_TABLES = [
  'diary_entries',
  'tasks',
  'fin_transactions',
  'health_food',
  'health_activity',
  'health_water',
  'health_vitals',
] as const;

const APPLIED_REFS_SQL =
  'SELECT r.value AS ref FROM json_each(?) AS r WHERE ' +
  ORIGIN_TABLES.map((t) => `EXISTS (SELECT 1 FROM ${t} WHERE origin_ref = r.value)`).join(' OR ');

export interface BotInboxParts {
  diary: Pick<DiaryRepository, 'botEntryInsert'>;
  tasks: Pick<TaskRepository, 'createStatement'>;
  habits: Pick<HabitRepository, 'existingIds' | 'checkStatement'>;
  finance: Pick<FinanceRepository, 'ensureDefaults' | 'listCategories' | 'newId' | 'now'>;
  health: Pick<
    HealthRepository,
    | 'listActivityTypes'
    | 'weightsCovering'
    | 'waterInsert'
    | 'vitalsInsert'
    | 'activityTypeInsert'
    | 'activityInsert'
    | 'typeUseStatement'
  >;
  food: Pick<
    FoodRepository,
    | 'listDishes'
    | 'listUserProducts'
    | 'productsByIds'
    | 'searchProducts'
    | 'entryInsert'
    | 'useStatement'
  >;
}

function entryKind(item: OpenedItem): string | null {
  return item.action.kind === 'entry' ? item.action.entry.kind : null;
}

export class BotInboxStore {
  constructor(
    private readonly db: DatabaseClient,
    private readonly parts: BotInboxParts,
  ) {}

  /** The references among `refs` that rows already carry, deleted rows included. */
  async appliedRefs(refs: readonly string[]): Promise<Set<string>> {
    if (refs.length === 0) return new Set();
    // The list parsed once and each reference looked up in every table's origin_ref index.
    const rows = await this.db.query<{ ref: string }>(APPLIED_REFS_SQL, [JSON.stringify(refs)]);
    return new Set(rows.map((r) => r.ref));
  }

  /** Everything the plan of these items reads; only the lists some item needs are read. */
  async lookups(items: readonly OpenedItem[], mainCurrency: Currency): Promise<InboxLookups> {
    const p = this.parts;
    const kinds = new Set(items.map(entryKind));
    const habitIds = items.flatMap((i) => (i.action.kind === 'habit' ? [i.action.habitId] : []));
    const workoutDates = items.flatMap((i) =>
      i.action.kind === 'entry' && i.action.entry.kind === 'activity' ? [i.action.date] : [],
    );
    const lastWorkoutDate = workoutDates.reduce((a, b) => (b > a ? b : a), '');
    const firstWorkoutDate = workoutDates.reduce((a, b) => (b < a ? b : a), lastWorkoutDate);
    const [appliedRefs, habits, categories, activityTypes, weights, foods] = await Promise.all([
      this.appliedRefs(items.map((i) => i.ref)),
      habitIds.length > 0 ? p.habits.existingIds(habitIds) : new Set<string>(),
      kinds.has('expense') || kinds.has('income')
        ? p.finance.ensureDefaults(mainCurrency).then(() => p.finance.listCategories())
        : [],
      lastWorkoutDate ? p.health.listActivityTypes(true) : [],
      lastWorkoutDate ? p.health.weightsCovering(firstWorkoutDate, lastWorkoutDate) : [],
      this.foundFoods(items),
    ]);
    return {
      appliedRefs,
      habitIds: habits,
      categories,
      activityTypes,
      weights,
      foods,
    };
  }

  /** Each name matched once: built-ins by id in one read, every other name searched once. */
  private async foundFoods(items: readonly OpenedItem[]): Promise<FoundFoods> {
    const names = new Set(items.map((i) => foodNameOf(i.action)).filter((n) => n !== null));
    const found = new Map<string, { dish: Dish } | { product: Product } | null>();
    if (names.size === 0) return found;
    const food = this.parts.food;
    const [dishes, ownProducts] = await Promise.all([food.listDishes(), food.listUserProducts()]);
    const builtins = new Map<string, string>();
    const searches: string[] = [];
    for (const name of names) {
      const lookup = foodLookupOf(name, dishes, ownProducts);
      if ('builtinId' in lookup) builtins.set(name, lookup.builtinId);
      else if ('search' in lookup) searches.push(name);
      else found.set(name, lookup);
    }
    const [products, searched] = await Promise.all([
      food.productsByIds([...new Set(builtins.values())]),
      Promise.all(searches.map((name) => food.searchProducts(name, 1))),
    ]);
    for (const [name, id] of builtins) {
      const product = products.find((p) => p.id === id);
      found.set(name, product ? { product } : null);
    }
    searches.forEach((name, i) => {
      const product = searched[i]?.[0];
      found.set(name, product ? { product } : null);
    });
    return found;
  }

  /**
   * The statements of the planned writes: new kinds of workout first (rows refer to them), the
   * rows of each table folded into multi-row inserts, and one count per used product, dish or
   * kind.
   */
  statements(plans: readonly ItemPlan[]): Statement[] {
    const p = this.parts;
    const types: Statement[] = [];
    const rows: Statement[] = [];
    const money: Extract<InboxWrite, { table: 'fin_transactions' }>['row'][] = [];
    const uses = new Map<string, { table: UseTable; id: string; n: number }>();
    const countUse = (table: UseTable, id: string) => {
      const key = `${table} ${id}`;
      const u = uses.get(key) ?? { table, id, n: 0 };
      u.n += 1;
      uses.set(key, u);
    };
    // One table after another, so that each table's rows sit next to each other (and fold).
    const byTable = new Map<InboxWrite['table'], InboxWrite[]>(TABLE_ORDER.map((t) => [t, []]));
    for (const plan of plans) {
      if (plan.result === 'write') for (const w of plan.writes) byTable.get(w.table)!.push(w);
    }
    for (const w of [...byTable.values()].flat()) {
      switch (w.table) {
        case 'health_activity_types':
          types.push(p.health.activityTypeInsert(w.row.id, w.row.name, w.row.met));
          break;
        case 'fin_transactions':
          money.push(w.row);
          break;
        case 'diary_entries':
          rows.push(p.diary.botEntryInsert(w.row.origin_ref, w.row.date, w.row.mood));
          break;
        case 'habit_checks':
          rows.push(p.habits.checkStatement(w.habitId, w.date, true));
          break;
        case 'tasks':
          rows.push(p.tasks.createStatement(w.row, w.ref));
          break;
        case 'health_water':
          rows.push(p.health.waterInsert(w.row.date, w.row.ml, w.row.origin_ref));
          break;
        case 'health_vitals':
          rows.push(p.health.vitalsInsert(w.row, w.row.origin_ref));
          break;
        case 'health_food':
          rows.push(p.food.entryInsert(w.row));
          if (w.uses) countUse(w.uses.table, w.uses.id);
          break;
        case 'health_activity':
          rows.push(p.health.activityInsert(w.row));
          if (w.row.custom_type_id) countUse('health_activity_types', w.row.custom_type_id);
          break;
      }
    }
    const f = p.finance;
    for (let i = 0; i < money.length; i += TRANSACTIONS_PER_INSERT) {
      rows.push(transactionInsert(money.slice(i, i + TRANSACTIONS_PER_INSERT), f.newId, f.now()));
    }
    const counts = [...uses.values()].map((u) =>
      u.table === 'health_activity_types'
        ? p.health.typeUseStatement(u.id, u.n)
        : p.food.useStatement(u.table, u.id, u.n),
    );
    return mergeInserts([...types, ...rows, ...counts]);
  }

  /**
   * Reads once, plans every item and writes all planned rows in one transaction. Resolves the
   * plans (what was written, skipped or refused); rejects when the batch wrote nothing.
   */
  async write(
    items: readonly OpenedItem[],
    ctx: { mainCurrency: Currency; labels: BotLabels },
  ): Promise<ItemPlan[]> {
    const lookups = await this.lookups(items, ctx.mainCurrency);
    const planContext: InboxPlanContext = { ...ctx, newId: this.parts.finance.newId };
    const plans = planInboxWrites(items, lookups, planContext);
    const statements = this.statements(plans);
    if (statements.length > 0) await this.db.batch(statements);
    return plans;
  }
}
