// A drain of the bot inbox written at once: the look-ups read once for all items, every planned
// row turned into its section's statement, and all of them in one transaction.

import {
  foodLookupOf,
  planInboxWrites,
  type InboxLookups,
  type InboxPlanContext,
  type InboxWrite,
  type ItemPlan,
  type OpenedItem,
} from '@core/bot';
import type { Currency } from '@core/finance';
import type { BotLabels, Product } from '@core/health';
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
import type { TaskRepository } from './tasks-repository';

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

export interface BotInboxParts {
  diary: Pick<DiaryRepository, 'botEntryInsert'>;
  tasks: Pick<TaskRepository, 'createStatement'>;
  habits: Pick<HabitRepository, 'existingIds' | 'checkStatement'>;
  finance: Pick<FinanceRepository, 'ensureDefaults' | 'listCategories' | 'newId' | 'now'>;
  health: Pick<
    HealthRepository,
    | 'listActivityTypes'
    | 'listWeights'
    | 'waterInsert'
    | 'vitalsInsert'
    | 'activityTypeInsert'
    | 'activityStatements'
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
    const sql = ORIGIN_TABLES.map(
      (t) =>
        `SELECT origin_ref AS ref FROM ${t} WHERE origin_ref IN (SELECT value FROM json_each(?))`,
    ).join(' UNION ');
    const list = JSON.stringify(refs);
    const rows = await this.db.query<{ ref: string }>(
      sql,
      ORIGIN_TABLES.map(() => list),
    );
    return new Set(rows.map((r) => r.ref));
  }

  /** Everything the plan of these items reads; only the lists some item needs are read. */
  async lookups(items: readonly OpenedItem[], mainCurrency: Currency): Promise<InboxLookups> {
    const p = this.parts;
    const kinds = new Set(items.map(entryKind));
    const habitIds = items.flatMap((i) => (i.action.kind === 'habit' ? [i.action.habitId] : []));
    const needsFood = items.some((i) => entryKind(i) === 'food');
    const workoutDates = items.flatMap((i) =>
      i.action.kind === 'entry' && i.action.entry.kind === 'activity' ? [i.action.date] : [],
    );
    const lastWorkoutDate = workoutDates.reduce((a, b) => (b > a ? b : a), '');
    const [appliedRefs, habits, categories, activityTypes, weights, dishes, ownProducts] =
      await Promise.all([
        this.appliedRefs(items.map((i) => i.ref)),
        habitIds.length > 0 ? p.habits.existingIds(habitIds) : new Set<string>(),
        kinds.has('expense') || kinds.has('income')
          ? p.finance.ensureDefaults(mainCurrency).then(() => p.finance.listCategories())
          : [],
        lastWorkoutDate ? p.health.listActivityTypes(true) : [],
        lastWorkoutDate ? p.health.listWeights('0000-00-00', lastWorkoutDate) : [],
        needsFood ? p.food.listDishes() : [],
        needsFood ? p.food.listUserProducts() : [],
      ]);
    return {
      appliedRefs,
      habitIds: habits,
      categories,
      activityTypes,
      weights,
      dishes,
      ownProducts,
      products: await this.foundProducts(items, dishes, ownProducts),
    };
  }

  /** Built-ins by id in one read; every other name searched once. */
  private async foundProducts(
    items: readonly OpenedItem[],
    dishes: InboxLookups['dishes'],
    ownProducts: readonly Product[],
  ): Promise<Map<string, Product | null>> {
    const builtinIds = new Set<string>();
    const searches = new Set<string>();
    for (const item of items) {
      const lookup = foodLookupOf(item.action, dishes, ownProducts);
      if (lookup && 'builtinId' in lookup) builtinIds.add(lookup.builtinId);
      else if (lookup && 'search' in lookup) searches.add(lookup.search);
    }
    const found = new Map<string, Product | null>();
    const [builtins, searched] = await Promise.all([
      this.parts.food.productsByIds([...builtinIds]),
      Promise.all([...searches].map((name) => this.parts.food.searchProducts(name, 1))),
    ]);
    for (const id of builtinIds) found.set(id, builtins.find((b) => b.id === id) ?? null);
    [...searches].forEach((name, i) => found.set(name, searched[i]?.[0] ?? null));
    return found;
  }

  /** The statements of the planned writes, money rows gathered into multi-row inserts. */
  statements(plans: readonly ItemPlan[]): Statement[] {
    const out: Statement[] = [];
    const money: Extract<InboxWrite, { table: 'fin_transactions' }>['row'][] = [];
    for (const plan of plans) {
      if (plan.result !== 'write') continue;
      for (const w of plan.writes) {
        if (w.table === 'fin_transactions') money.push(w.row);
        else out.push(...this.statementsOf(w));
      }
    }
    const f = this.parts.finance;
    for (let i = 0; i < money.length; i += TRANSACTIONS_PER_INSERT) {
      out.push(transactionInsert(money.slice(i, i + TRANSACTIONS_PER_INSERT), f.newId, f.now()));
    }
    return out;
  }

  private statementsOf(w: Exclude<InboxWrite, { table: 'fin_transactions' }>): Statement[] {
    const p = this.parts;
    switch (w.table) {
      case 'diary_entries':
        return [p.diary.botEntryInsert(w.row.origin_ref, w.row.date, w.row.mood)];
      case 'habit_checks':
        return [p.habits.checkStatement(w.habitId, w.date, true)];
      case 'tasks':
        return [p.tasks.createStatement(w.row, w.ref)];
      case 'health_water':
        return [p.health.waterInsert(w.row.date, w.row.ml, w.row.origin_ref)];
      case 'health_vitals':
        return [p.health.vitalsInsert(w.row, w.row.origin_ref)];
      case 'health_food':
        return [
          ...(w.uses ? [p.food.useStatement(w.uses.table, w.uses.id)] : []),
          p.food.entryInsert(w.row),
        ];
      case 'health_activity_types':
        return [p.health.activityTypeInsert(w.row.id, w.row.name, w.row.met)];
      case 'health_activity':
        return p.health.activityStatements(w.row);
    }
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
