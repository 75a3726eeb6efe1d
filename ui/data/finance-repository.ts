// Finance: categories with the built-in set, the account, transactions, budgets and the cache of
// exchange rates. Amount rules, conversion and reports live in @core/finance.

import {
  addMonths,
  applyBotMoneyEntry,
  budgetAlerts,
  budgetCheck,
  budgetsToCopy,
  DEFAULT_ACCOUNT_ID,
  DEFAULT_ACCOUNT_NAME,
  DEFAULT_FIN_CATEGORIES,
  defaultCategoryId,
  filterByComment,
  isStorableMinor,
  monthFirstDay,
  monthLastDay,
  NEW_CATEGORY_SORT,
  RateTable,
  withSubcategories,
  type BotMoneyContext,
  type BotMoneyEntry,
  type BotMoneyResult,
  type Budget,
  type BudgetAlert,
  type BudgetNotice,
  type Currency,
  type FinCategory,
  type FinKind,
  type FxRate,
} from '@core/finance';
import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { DataError } from './errors';
import { newId, systemClock } from './runtime';
import { placeholders, type SqlParam, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export interface FinTransaction {
  id: string;
  kind: FinKind;
  amount_minor: number;
  currency: Currency;
  date: string;
  category_id: string;
  account_id: string | null;
  source: string | null;
  comment: string | null;
  origin: 'manual' | 'bot' | 'startup';
  origin_ref: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export type TransactionInput = Pick<
  FinTransaction,
  'kind' | 'amount_minor' | 'currency' | 'date' | 'category_id'
> &
  Partial<Pick<FinTransaction, 'account_id' | 'comment' | 'source' | 'origin' | 'origin_ref'>>;

export interface FinAccount {
  id: string;
  name: string;
  currency: string;
  archived: boolean;
  sort: number;
}

export interface TransactionFilter {
  from?: string;
  to?: string;
  kind?: FinKind;
  accountId?: string;
  categoryIds?: readonly string[];
  search?: string;
  limit?: number;
}

export type CategoryInput = Pick<FinCategory, 'kind' | 'name'> &
  Partial<Pick<FinCategory, 'parent_id' | 'icon' | 'color' | 'sort' | 'archived'>>;

export const financeErrorText = {
  amount: 'Сумма — положительное целое число минимальных единиц',
  categoryNotFound: 'Статья не найдена',
  categoriesDiffer: 'Статьи разного типа',
  categoryInUse: (n: number) => `У статьи есть операции: ${n}`,
} as const;

/** A category that cannot be deleted: `count` transactions use it, or (count 0) it has subcategories. */
export class CategoryInUseError extends DataError {
  constructor(readonly count: number) {
    super(financeErrorText.categoryInUse(count));
    this.name = 'CategoryInUseError';
  }
}

const TRANSACTION_COLUMNS = [
  'kind',
  'amount_minor',
  'currency',
  'date',
  'category_id',
  'account_id',
  'source',
  'comment',
  'origin',
  'origin_ref',
] as const;

const CATEGORY_COLUMNS = [
  'kind',
  'parent_id',
  'name',
  'icon',
  'color',
  'sort',
  'archived',
] as const;

/** Rows per multi-row INSERT so one statement stays within 999 parameters. */
const rowsPerInsert = (columns: number) => Math.floor(999 / columns);

function categoryFromRow(row: SqlRow): FinCategory {
  return {
    id: String(row.id),
    kind: row.kind as FinKind,
    parent_id: row.parent_id === null ? null : String(row.parent_id),
    name: String(row.name),
    icon: row.icon === null ? null : String(row.icon),
    color: row.color === null ? null : String(row.color),
    sort: Number(row.sort),
    archived: row.archived === 1,
    deleted_at: row.deleted_at === null ? null : String(row.deleted_at),
  };
}

export class FinanceRepository {
  readonly categories: TableRepository<FinCategory, Partial<CategoryInput>>;
  readonly transactions: TableRepository<FinTransaction, Partial<TransactionInput>>;

  constructor(
    private readonly db: DatabaseClient,
    private readonly deps: TableRepositoryDeps = {},
  ) {
    this.categories = new TableRepository(
      db,
      {
        table: 'fin_categories',
        columns: CATEGORY_COLUMNS,
        orderBy: 'sort ASC',
        fromRow: categoryFromRow,
      },
      deps,
    );
    this.transactions = new TableRepository(
      db,
      { table: 'fin_transactions', columns: TRANSACTION_COLUMNS, orderBy: 'date DESC' },
      deps,
    );
  }

  /** The current instant as stored. */
  now(): string {
    return nowIso((this.deps.clock ?? systemClock).now());
  }

  /** A new row id. */
  readonly newId = (): string => (this.deps.newId ?? newId)();

  // ── categories and the account ──

  /**
   * Creates the 19 built-in categories and the default account in one batch when the category
   * table is completely empty (deleted rows count); true when it did.
   */
  async ensureDefaults(
    mainCurrency: Currency,
    accountName = DEFAULT_ACCOUNT_NAME,
  ): Promise<boolean> {
    const [row] = await this.db.query<{ n: number }>('SELECT COUNT(*) AS n FROM fin_categories');
    if ((row?.n ?? 0) > 0) return false;
    const now = this.now();
    const params: SqlParam[] = [];
    DEFAULT_FIN_CATEGORIES.forEach((c, i) => {
      params.push(defaultCategoryId(i), c.kind, c.name, c.icon, i, now, now);
    });
    await this.db.batch([
      {
        sql:
          'INSERT OR IGNORE INTO fin_categories (id, kind, name, icon, sort, created_at, updated_at) VALUES ' +
          DEFAULT_FIN_CATEGORIES.map(() => '(?, ?, ?, ?, ?, ?, ?)').join(', '),
        params,
      },
      {
        sql: 'INSERT OR IGNORE INTO fin_accounts (id, name, currency, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
        params: [DEFAULT_ACCOUNT_ID, accountName, mainCurrency, now, now],
      },
    ]);
    return true;
  }

  /** Non-deleted categories by `sort`; archived ones only when asked. */
  async listCategories(includeArchived = false): Promise<FinCategory[]> {
    const all = await this.categories.list();
    return includeArchived ? all : all.filter((c) => !c.archived);
  }

  /** A new category the user makes: `sort` 999, no icon unless given. */
  createCategory(input: CategoryInput): Promise<FinCategory> {
    return this.categories.create({
      sort: NEW_CATEGORY_SORT,
      ...input,
      name: input.name.trim(),
      archived: input.archived ?? false,
    } as Partial<CategoryInput>);
  }

  updateCategory(id: string, patch: Partial<Omit<CategoryInput, 'kind'>>): Promise<FinCategory> {
    const fixed = patch.name === undefined ? patch : { ...patch, name: patch.name.trim() };
    return this.categories.update(id, fixed);
  }

  setCategoryArchived(id: string, archived: boolean): Promise<FinCategory> {
    return this.categories.update(id, { archived });
  }

  async countTransactions(categoryId: string): Promise<number> {
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM fin_transactions WHERE category_id = ? AND deleted_at IS NULL',
      [categoryId],
    );
    return row?.n ?? 0;
  }

  private async countSubcategories(id: string): Promise<number> {
    const [row] = await this.db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM fin_categories WHERE parent_id = ? AND deleted_at IS NULL',
      [id],
    );
    return row?.n ?? 0;
  }

  /** Soft-deletes an unused category; refused with `CategoryInUseError` otherwise. */
  async deleteCategory(id: string): Promise<void> {
    const used = await this.countTransactions(id);
    if (used > 0) throw new CategoryInUseError(used);
    if ((await this.countSubcategories(id)) > 0) throw new CategoryInUseError(0);
    await this.categories.softDelete(id);
  }

  private async checkMove(fromId: string, toId: string): Promise<void> {
    const [from, to] = await Promise.all([this.categories.get(fromId), this.categories.get(toId)]);
    if (!from || !to) throw new DataError(financeErrorText.categoryNotFound);
    if (from.kind !== to.kind) throw new DataError(financeErrorText.categoriesDiffer);
  }

  private moveStatements(fromId: string, toId: string, now: string): Statement[] {
    return [
      {
        sql: 'UPDATE fin_transactions SET category_id = ?, updated_at = ? WHERE category_id = ? AND deleted_at IS NULL',
        params: [toId, now, fromId],
      },
      { sql: 'DELETE FROM fin_budgets WHERE category_id = ?', params: [fromId] },
    ];
  }

  /** Moves every transaction of one category to another of the same kind and drops the source's budgets. */
  async moveTransactions(fromId: string, toId: string): Promise<number> {
    await this.checkMove(fromId, toId);
    const count = await this.countTransactions(fromId);
    await this.db.batch(this.moveStatements(fromId, toId, this.now()));
    return count;
  }

  /**
   * "Перенести и удалить": the move and the deletion in one transaction, so a failure leaves
   * the category and its transactions as they were. Subcategories still block it.
   */
  async moveAndDeleteCategory(fromId: string, toId: string): Promise<number> {
    await this.checkMove(fromId, toId);
    if ((await this.countSubcategories(fromId)) > 0) throw new CategoryInUseError(0);
    const count = await this.countTransactions(fromId);
    const now = this.now();
    await this.db.batch([
      ...this.moveStatements(fromId, toId, now),
      {
        sql: 'UPDATE fin_categories SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL',
        params: [now, now, fromId],
      },
    ]);
    return count;
  }

  /** Categories of the kind used most recently first. */
  async recentCategoryIds(kind: FinKind, n = 5): Promise<string[]> {
    const rows = await this.db.query<{ category_id: string }>(
      'SELECT category_id FROM fin_transactions WHERE kind = ? AND deleted_at IS NULL GROUP BY category_id ORDER BY MAX(created_at) DESC LIMIT ?',
      [kind, n],
    );
    return rows.map((r) => r.category_id);
  }

  async listAccounts(): Promise<FinAccount[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT id, name, currency, archived, sort FROM fin_accounts WHERE deleted_at IS NULL ORDER BY sort, created_at, id',
    );
    return rows.map((r) => ({
      id: String(r.id),
      name: String(r.name),
      currency: String(r.currency),
      archived: r.archived === 1,
      sort: Number(r.sort),
    }));
  }

  // ── transactions ──

  /** Adds a transaction; the amount must be a safe integer of minor units above 0. */
  addTransaction(fields: TransactionInput): Promise<FinTransaction> {
    if (!isStorableMinor(fields.amount_minor)) throw new DataError(financeErrorText.amount);
    return this.transactions.create({
      source: null,
      origin: 'manual',
      origin_ref: null,
      account_id: null,
      comment: null,
      ...fields,
    });
  }

  updateTransaction(id: string, patch: Partial<TransactionInput>): Promise<FinTransaction> {
    if (patch.amount_minor !== undefined && !isStorableMinor(patch.amount_minor)) {
      throw new DataError(financeErrorText.amount);
    }
    return this.transactions.update(id, patch);
  }

  deleteTransaction(id: string): Promise<void> {
    return this.transactions.softDelete(id);
  }

  /**
   * Transactions newest first (`date`, then `created_at`). A search keeps the rows whose comment
   * contains it (lower case, "ё" as "е"); the limit then applies after the search.
   */
  async listTransactions(filter: TransactionFilter = {}): Promise<FinTransaction[]> {
    const conditions = ['deleted_at IS NULL'];
    const params: SqlParam[] = [];
    const add = (sql: string, value: SqlParam | undefined) => {
      if (value === undefined || value === '') return;
      conditions.push(sql);
      params.push(value);
    };
    add('date >= ?', filter.from);
    add('date <= ?', filter.to);
    add('kind = ?', filter.kind);
    add('account_id = ?', filter.accountId);
    if (filter.categoryIds) {
      conditions.push(`category_id IN (${placeholders(filter.categoryIds.length)})`);
      params.push(...filter.categoryIds);
      if (filter.categoryIds.length === 0) conditions.push('0');
    }
    const search = filter.search?.trim() ?? '';
    let sql = `SELECT * FROM fin_transactions WHERE ${conditions.join(' AND ')} ORDER BY date DESC, created_at DESC, id DESC`;
    if (!search && filter.limit !== undefined) {
      sql += ' LIMIT ?';
      params.push(Math.trunc(filter.limit));
    }
    const rows = await this.db.query<FinTransaction>(sql, params);
    if (!search) return rows;
    const found = filterByComment(rows, search);
    return filter.limit === undefined ? found : found.slice(0, Math.max(0, filter.limit));
  }

  /** The filter's category list: a chosen category includes its direct subcategories. */
  async categoryFilterIds(categoryId: string): Promise<string[]> {
    return withSubcategories(await this.categories.list(), categoryId);
  }

  // ── budgets ──

  /** Sets the month's limit of a category (replacing amount and currency when one exists). */
  async setBudget(budget: Budget): Promise<void> {
    if (!isStorableMinor(budget.amount_minor)) throw new DataError(financeErrorText.amount);
    await this.db.execute(
      'INSERT INTO fin_budgets (category_id, month, amount_minor, currency) VALUES (?, ?, ?, ?) ON CONFLICT(category_id, month) DO UPDATE SET amount_minor = excluded.amount_minor, currency = excluded.currency',
      [budget.category_id, budget.month, budget.amount_minor, budget.currency],
    );
  }

  async deleteBudget(categoryId: string, month: string): Promise<void> {
    await this.db.execute('DELETE FROM fin_budgets WHERE category_id = ? AND month = ?', [
      categoryId,
      month,
    ]);
  }

  listBudgets(month: string): Promise<Budget[]> {
    return this.db.query<Budget>(
      'SELECT category_id, month, amount_minor, currency FROM fin_budgets WHERE month = ?',
      [month],
    );
  }

  /** "Как в прошлом месяце": copies last month's limits of categories the month lacks; the count. */
  async copyPreviousBudgets(month: string): Promise<number> {
    const [current, previous] = await Promise.all([
      this.listBudgets(month),
      this.listBudgets(addMonths(month, -1)),
    ]);
    const copies = budgetsToCopy([...current, ...previous], month);
    if (copies.length === 0) return 0;
    await this.db.batch(
      copies.map((b) => ({
        // A limit set meanwhile on another device wins over the copy.
        sql: 'INSERT INTO fin_budgets (category_id, month, amount_minor, currency) VALUES (?, ?, ?, ?) ON CONFLICT(category_id, month) DO NOTHING',
        params: [b.category_id, b.month, b.amount_minor, b.currency],
      })),
    );
    return copies.length;
  }

  /** The month's expense transactions (first to last day). */
  monthExpenses(month: string): Promise<FinTransaction[]> {
    return this.listTransactions({
      from: monthFirstDay(month),
      to: monthLastDay(month),
      kind: 'expense',
    });
  }

  /**
   * The check after saving an expense: only the category's own budget of the date's month,
   * against the month's expenses of exactly that category. Null when there is nothing to say.
   */
  async budgetCheckAfterSave(
    categoryId: string,
    date: string,
  ): Promise<(BudgetNotice & { name: string }) | null> {
    const month = date.slice(0, 7);
    const [budgets, category] = await Promise.all([
      this.listBudgets(month),
      this.categories.get(categoryId),
    ]);
    const budget = budgets.find((b) => b.category_id === categoryId) ?? null;
    if (!budget || !category) return null;
    const expenses = await this.listTransactions({
      from: monthFirstDay(month),
      to: `${month}-31`,
      kind: 'expense',
      categoryIds: [categoryId],
    });
    const notice = budgetCheck(budget, expenses, await this.fxTable());
    return notice ? { ...notice, name: category.name } : null;
  }

  /** Budgets of today's month at 80 % or more, for the bot's daily summary. */
  async budgetAlerts(today: string): Promise<BudgetAlert[]> {
    const month = today.slice(0, 7);
    const [categories, budgets, expenses, rates] = await Promise.all([
      this.categories.list(),
      this.listBudgets(month),
      this.listTransactions({ from: monthFirstDay(month), to: today, kind: 'expense' }),
      this.fxTable(),
    ]);
    return budgetAlerts(categories, budgets, expenses, today, rates);
  }

  // ── exchange rates ──

  /** Stores rates (USD-based), replacing a date's rate when it comes again; one batch. */
  async saveRates(rates: readonly Pick<FxRate, 'date' | 'quote' | 'rate'>[]): Promise<void> {
    if (rates.length === 0) return;
    const statements: Statement[] = [];
    const per = rowsPerInsert(3);
    for (let i = 0; i < rates.length; i += per) {
      const chunk = rates.slice(i, i + per);
      statements.push({
        sql:
          'INSERT INTO fx_rates (date, base, quote, rate) VALUES ' +
          chunk.map(() => "(?, 'USD', ?, ?)").join(', ') +
          ' ON CONFLICT(date, base, quote) DO UPDATE SET rate = excluded.rate',
        params: chunk.flatMap((r) => [r.date, r.quote, String(r.rate)]),
      });
    }
    await this.db.batch(statements);
  }

  async latestRateDate(): Promise<string | null> {
    const [row] = await this.db.query<{ d: string | null }>('SELECT MAX(date) AS d FROM fx_rates');
    return row?.d ?? null;
  }

  /** Every cached USD-based rate as a table. */
  async fxTable(): Promise<RateTable> {
    const rows = await this.db.query<{ date: string; quote: string; rate: string }>(
      "SELECT date, quote, rate FROM fx_rates WHERE base = 'USD'",
    );
    return RateTable.from(
      rows.map((r) => ({ date: r.date, quote: r.quote, rate: Number(r.rate) })),
    );
  }

  // ── the bot ──

  /**
   * A money entry from the bot (after the caller's duplicate guard): the defaults ensured, the
   * transaction inserted directly with origin 'bot' and the inbox id; a second arrival of the
   * same id inserts nothing.
   */
  async applyBotEntry(entry: BotMoneyEntry, context: BotMoneyContext): Promise<BotMoneyResult> {
    await this.ensureDefaults(context.mainCurrency);
    const result = applyBotMoneyEntry(entry, context, await this.listCategories());
    if (result.kind === 'invalid') return result;
    await this.db.batch([transactionInsert([result.row], this.newId, this.now())]);
    return result;
  }
}

/** The fields of a transaction written by an import, a confirmation or the bot. */
export type TransactionRow = Pick<
  FinTransaction,
  | 'kind'
  | 'amount_minor'
  | 'currency'
  | 'date'
  | 'category_id'
  | 'account_id'
  | 'comment'
  | 'origin'
  | 'origin_ref'
>;

const INSERT_COLUMNS = [
  'id',
  'kind',
  'amount_minor',
  'currency',
  'date',
  'category_id',
  'account_id',
  'comment',
  'origin',
  'origin_ref',
  'created_at',
  'updated_at',
] as const;

/** Rows per transaction INSERT within the 999-parameter limit. */
export const TRANSACTIONS_PER_INSERT = rowsPerInsert(INSERT_COLUMNS.length);

/**
 * One INSERT of up to `TRANSACTIONS_PER_INSERT` rows with fresh ids; a row whose `origin_ref`
 * exists already (say, written by another device meanwhile) is left out instead of failing.
 */
export function transactionInsert(
  rows: readonly TransactionRow[],
  makeId: () => string,
  now: string,
): Statement & { ids: string[] } {
  const ids = rows.map(() => makeId());
  return {
    sql:
      `INSERT INTO fin_transactions (${INSERT_COLUMNS.join(', ')}) VALUES ` +
      rows.map(() => `(${placeholders(INSERT_COLUMNS.length)})`).join(', ') +
      ' ON CONFLICT(origin_ref) WHERE origin_ref IS NOT NULL DO NOTHING',
    params: rows.flatMap((r, i) => [
      ids[i] as string,
      r.kind,
      r.amount_minor,
      r.currency,
      r.date,
      r.category_id,
      r.account_id,
      r.comment,
      r.origin,
      r.origin_ref,
      now,
      now,
    ]),
    ids,
  };
}
