// Recurring payments and incomes (confirm into a transaction once per due date, skip) and the
// statement import's category rules.

import {
  dueItems,
  isStorableMinor,
  matchRule,
  nextDateOnSave,
  nextOccurrence,
  recurringKey,
  recurringReminders,
  type FinRule,
  type RecurringItem,
  type RecurringReminder,
} from '@core/finance';
import type { DatabaseClient, Statement } from './database-client';
import { DataError } from './errors';
import {
  financeErrorText,
  transactionInsert,
  type FinanceRepository,
  type FinTransaction,
} from './finance-repository';
import { fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

const RECURRING_COLUMNS = [
  'kind',
  'title',
  'amount_minor',
  'currency',
  'category_id',
  'account_id',
  'period',
  'anchor_date',
  'next_date',
  'remind_days',
  'active',
] as const;

/** What the item editor saves; `next_date` is worked out here. */
export type RecurringInput = Omit<RecurringItem, 'id' | 'next_date' | 'account_id' | 'active'> & {
  active?: boolean;
};

export interface StoredRule extends FinRule {
  created_at: string;
}

function itemFromRow(row: SqlRow): RecurringItem {
  return {
    ...(row as unknown as RecurringItem),
    remind_days: row.remind_days === null ? null : Number(row.remind_days),
    active: fromSqlBool(row.active),
  };
}

export class RecurringRepository {
  readonly items: TableRepository<RecurringItem, Partial<RecurringItem>>;
  readonly rules: TableRepository<StoredRule, Partial<FinRule>>;

  /** The first matching rule's category (rules in creation order), or null. */
  static matchRule = matchRule;

  constructor(
    private readonly db: DatabaseClient,
    private readonly finance: FinanceRepository,
    deps: TableRepositoryDeps = {},
  ) {
    this.items = new TableRepository(
      db,
      {
        table: 'fin_recurring',
        columns: RECURRING_COLUMNS,
        orderBy: 'next_date ASC',
        fromRow: itemFromRow,
      },
      deps,
    );
    this.rules = new TableRepository(
      db,
      { table: 'fin_rules', columns: ['pattern', 'category_id'] },
      deps,
    );
  }

  /** Non-deleted items by next date. */
  list(): Promise<RecurringItem[]> {
    return this.items.list();
  }

  /** Active items whose next date is on or before the date. */
  async due(date: string): Promise<RecurringItem[]> {
    return dueItems(await this.list(), date);
  }

  /** A new item: its first date from today on; no account; active. */
  create(input: RecurringInput, today: string): Promise<RecurringItem> {
    return this.items.create({
      ...input,
      title: input.title.trim(),
      account_id: null,
      active: input.active ?? true,
      next_date: nextDateOnSave(null, input.period, input.anchor_date, today),
    });
  }

  /** Saves an edit; `next_date` stays while anchor and period stay, else restarts from today. */
  async save(id: string, input: RecurringInput, today: string): Promise<RecurringItem> {
    const before = await this.items.get(id);
    return this.items.update(id, {
      ...input,
      title: input.title.trim(),
      account_id: null,
      next_date: nextDateOnSave(before, input.period, input.anchor_date, today),
    });
  }

  remove(id: string): Promise<void> {
    return this.items.softDelete(id);
  }

  /** Moves the item's next date one period on. */
  async skip(id: string): Promise<void> {
    const item = await this.items.get(id);
    if (item) await this.db.batch([this.advance(item)]);
  }

  /** Moves on from the date the item was read with, so a repeated click moves on once. */
  private advance(item: RecurringItem): Statement {
    return {
      sql: 'UPDATE fin_recurring SET next_date = ?, updated_at = ? WHERE id = ? AND next_date = ? AND deleted_at IS NULL',
      params: [
        nextOccurrence(item.period, item.anchor_date, item.next_date),
        this.finance.now(),
        item.id,
        item.next_date,
      ],
    };
  }

  /**
   * Enters the item's due occurrence as a transaction (another amount when given) and moves on
   * one period, in one transaction. The "rec:" key makes the entry happen once per item and
   * date, deleted transactions included. Returns the new transaction, or null when none was made.
   */
  async confirm(id: string, amountOverride?: number | null): Promise<FinTransaction | null> {
    const item = await this.items.get(id);
    if (!item) return null;
    const amount = amountOverride ?? item.amount_minor;
    if (!isStorableMinor(amount)) throw new DataError(financeErrorText.amount);
    const key = recurringKey(item.id, item.next_date);
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM fin_transactions WHERE origin_ref = ?',
      [key],
    );
    const insert =
      (row?.n ?? 0) === 0
        ? transactionInsert(
            [
              {
                kind: item.kind,
                amount_minor: amount,
                currency: item.currency,
                date: item.next_date,
                category_id: item.category_id,
                account_id: item.account_id,
                comment: item.title,
                origin: 'manual',
                origin_ref: key,
              },
            ],
            this.finance.newId,
            this.finance.now(),
          )
        : null;
    await this.db.batch([...(insert ? [insert] : []), this.advance(item)]);
    return insert ? this.finance.transactions.get(insert.ids[0] as string) : null;
  }

  /** The bot's reminder data for the items. */
  async reminders(now: number, today: string, timeZone: string): Promise<RecurringReminder[]> {
    return recurringReminders(await this.list(), now, today, timeZone);
  }

  // ── category rules of the statement import ──

  /** Rules in creation order (the order decides which rule wins). */
  listRules(): Promise<StoredRule[]> {
    return this.rules.list();
  }

  addRule(pattern: string, categoryId: string): Promise<StoredRule> {
    return this.rules.create({ pattern: pattern.trim(), category_id: categoryId });
  }

  removeRule(id: string): Promise<void> {
    return this.rules.softDelete(id);
  }
}
