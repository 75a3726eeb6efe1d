// Businesses: the business with its six cost categories, monthly records, the journal, the
// experiments and the closing criterion. Rules and figures live in @core/business.

import {
  businessMetricValue,
  businessReminders,
  businessReviewRequest,
  checkCategoryName,
  checkDecision,
  checkExperiment,
  checkJournal,
  checkKillCriterion,
  checkNewBusiness,
  checkRecord,
  checkTitle,
  DEFAULT_COST_CATEGORIES,
  readTags,
  type Business,
  type BusinessInputCode,
  type BusinessJournalEntry,
  type BusinessMetricKind,
  type BusinessRecord,
  type BusinessReminder,
  type BusinessReviewPlan,
  type BusinessStatus,
  type Checked,
  type CostCategory,
  type Experiment,
  type ExperimentDecision,
  type ExperimentInput,
  type RecordInput,
  type ReviewLabels,
} from '@core/business';
import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { DataError, dataErrorText } from './errors';
import { newId as defaultNewId, systemClock, type Clock } from './runtime';
import { checkSqlName, fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

/** What a refused business write says; the code tells the screen which field. */
export const businessErrorText: Record<BusinessInputCode, string> = {
  title_required: 'Введите название',
  currency: 'Неизвестная валюта',
  name_required: 'Введите название статьи',
  month: 'Неверный месяц',
  kind: 'Неверный тип записи',
  amount: 'Сумма должна быть больше нуля',
  text_required: 'Введите текст',
  date: 'Неверная дата',
  hypothesis_required: 'Введите гипотезу',
  result_required: 'Опишите результат',
  decision: 'Неверное решение',
};

export class BusinessInputError extends DataError {
  constructor(readonly code: BusinessInputCode) {
    super(businessErrorText[code]);
    this.name = 'BusinessInputError';
  }
}

function valueOf<T>(checked: Checked<T>): T {
  if (!checked.ok) throw new BusinessInputError(checked.code);
  return checked.value;
}

const BUSINESS_COLUMNS = [
  'title',
  'currency',
  'from_startup_id',
  'status',
  'kill_criteria',
  'kill_date',
] as const;
const CATEGORY_COLUMNS = ['business_id', 'name', 'archived'] as const;
const RECORD_COLUMNS = [
  'business_id',
  'month',
  'kind',
  'amount_minor',
  'category_id',
  'comment',
] as const;
const JOURNAL_COLUMNS = ['owner_type', 'owner_id', 'date', 'text', 'tags'] as const;
const EXPERIMENT_COLUMNS = [
  'business_id',
  'hypothesis',
  'experiment',
  'metric',
  'deadline',
  'result',
  'decision',
] as const;

/** Tables a business owns rows in, each with the column naming the business. */
const OWNED: readonly { table: string; owner: string; extra?: string }[] = [
  { table: 'business_records', owner: 'business_id' },
  { table: 'business_cost_categories', owner: 'business_id' },
  { table: 'journal_entries', owner: 'owner_id', extra: "owner_type = 'business'" },
  { table: 'business_experiments', owner: 'business_id' },
];

const categoryFromRow = (r: SqlRow): CostCategory => ({
  ...(r as unknown as CostCategory),
  archived: fromSqlBool(r.archived),
});

const journalFromRow = (r: SqlRow): BusinessJournalEntry => ({
  ...(r as unknown as BusinessJournalEntry),
  tags: readTags(r.tags),
});

export class BusinessRepository {
  readonly businesses: TableRepository<Business>;
  readonly categories: TableRepository<CostCategory>;
  readonly records: TableRepository<BusinessRecord>;
  readonly journal: TableRepository<BusinessJournalEntry>;
  readonly experiments: TableRepository<Experiment>;
  private readonly clock: Clock;
  private readonly newId: () => string;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.businesses = new TableRepository(
      db,
      {
        table: 'businesses',
        columns: BUSINESS_COLUMNS,
        fromRow: (r) => r as unknown as Business,
      },
      deps,
    );
    this.categories = new TableRepository(
      db,
      { table: 'business_cost_categories', columns: CATEGORY_COLUMNS, fromRow: categoryFromRow },
      deps,
    );
    this.records = new TableRepository(
      db,
      {
        table: 'business_records',
        columns: RECORD_COLUMNS,
        fromRow: (r) => r as unknown as BusinessRecord,
      },
      deps,
    );
    this.journal = new TableRepository(
      db,
      {
        table: 'journal_entries',
        columns: JOURNAL_COLUMNS,
        orderBy: 'date DESC',
        fromRow: journalFromRow,
      },
      deps,
    );
    this.experiments = new TableRepository(
      db,
      {
        table: 'business_experiments',
        columns: EXPERIMENT_COLUMNS,
        orderBy: 'created_at DESC',
        fromRow: (r) => r as unknown as Experiment,
      },
      deps,
    );
    this.clock = deps.clock ?? systemClock;
    this.newId = deps.newId ?? defaultNewId;
  }

  private now(): string {
    return nowIso(this.clock.now());
  }

  /** A visible business, or "Запись не найдена". */
  private async requireBusiness(id: string): Promise<Business> {
    const b = await this.businesses.get(id);
    if (!b) throw new DataError(dataErrorText.notFound);
    return b;
  }

  // ── businesses ──

  /** Non-deleted businesses in creation order. */
  list(): Promise<Business[]> {
    return this.businesses.list();
  }

  get(id: string): Promise<Business | null> {
    return this.businesses.get(id);
  }

  /** The business (active, no criterion) and its six cost categories, in one batch. */
  async create(title: string, currency: string): Promise<Business> {
    const fields = valueOf(checkNewBusiness(title, currency));
    const id = this.newId();
    const now = this.now();
    const statements: Statement[] = [
      {
        sql: "INSERT INTO businesses (id, title, currency, from_startup_id, status, created_at, updated_at) VALUES (?, ?, ?, NULL, 'active', ?, ?)",
        params: [id, fields.title, fields.currency, now, now],
      },
      {
        sql:
          'INSERT INTO business_cost_categories (id, business_id, name, archived, created_at, updated_at) VALUES ' +
          DEFAULT_COST_CATEGORIES.map(() => '(?, ?, ?, 0, ?, ?)').join(', '),
        params: DEFAULT_COST_CATEGORIES.flatMap((name) => [this.newId(), id, name, now, now]),
      },
    ];
    await this.db.batch(statements);
    return this.requireBusiness(id);
  }

  /** A new title; the currency stays as created. */
  async rename(id: string, title: string): Promise<Business> {
    return this.businesses.update(id, { title: valueOf(checkTitle(title)) });
  }

  /** Closing and reopening; a closed business keeps its data and stops its reminders. */
  setStatus(id: string, status: BusinessStatus): Promise<Business> {
    return this.businesses.update(id, { status });
  }

  /** Saves the closing criterion: trimmed text or none, a date or none. */
  async setKillCriterion(
    id: string,
    criteria: string | null | undefined,
    date: string | null | undefined,
  ): Promise<Business> {
    return this.businesses.update(id, valueOf(checkKillCriterion(criteria, date)));
  }

  /** "Продлить": the check date is cleared until a new one is set. */
  clearKillDate(id: string): Promise<Business> {
    return this.businesses.update(id, { kill_date: null });
  }

  /**
   * Soft-deletes the business and everything it owns — records, categories, journal entries,
   * experiments — with one instant in one batch. Rows deleted before keep their instant.
   */
  async remove(id: string): Promise<void> {
    const now = this.now();
    await this.db.batch([
      ...OWNED.map(({ table, owner, extra }) => ({
        sql: `UPDATE ${checkSqlName(table)} SET deleted_at = ?, updated_at = ? WHERE ${checkSqlName(owner)} = ?${extra ? ` AND ${extra}` : ''} AND deleted_at IS NULL`,
        params: [now, now, id],
      })),
      {
        sql: 'UPDATE businesses SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL',
        params: [now, now, id],
      },
    ]);
  }

  // ── cost categories ──

  /** The business's categories in creation order, archived ones included. */
  listCategories(businessId: string): Promise<CostCategory[]> {
    return this.categories.list({ where: { business_id: businessId } });
  }

  async addCategory(businessId: string, name: string): Promise<CostCategory> {
    const trimmed = valueOf(checkCategoryName(name));
    await this.requireBusiness(businessId);
    return this.categories.create({ business_id: businessId, name: trimmed, archived: false });
  }

  /** Archive ("В архив") or restore ("Вернуть"). */
  setCategoryArchived(id: string, archived: boolean): Promise<CostCategory> {
    return this.categories.update(id, { archived });
  }

  // ── monthly records ──

  /** Records of one business, or of every business when none is named; creation order. */
  listRecords(businessId?: string): Promise<BusinessRecord[]> {
    return this.records.list(
      businessId === undefined ? {} : { where: { business_id: businessId } },
    );
  }

  /** Refuses an amount not above 0 ("Сумма должна быть больше нуля"); a category only for costs. */
  async addRecord(businessId: string, input: RecordInput): Promise<BusinessRecord> {
    const fields = valueOf(checkRecord(input));
    await this.requireBusiness(businessId);
    return this.records.create({ business_id: businessId, ...fields });
  }

  /** Changes a record by the same rules; turning a cost into revenue drops its category. */
  async updateRecord(id: string, patch: Partial<RecordInput>): Promise<BusinessRecord> {
    const current = await this.records.get(id);
    if (!current) throw new DataError(dataErrorText.notFound);
    const merged: RecordInput = {
      month: current.month,
      kind: current.kind,
      amount_minor: current.amount_minor,
      category_id: current.category_id,
      comment: current.comment,
    };
    for (const [key, value] of Object.entries(patch)) {
      if (value !== undefined) Object.assign(merged, { [key]: value });
    }
    return this.records.update(id, valueOf(checkRecord(merged)));
  }

  removeRecord(id: string): Promise<void> {
    return this.records.softDelete(id);
  }

  // ── journal ──

  /** The business's entries, newest date first. */
  listJournal(businessId: string): Promise<BusinessJournalEntry[]> {
    return this.journal.list({ where: { owner_type: 'business', owner_id: businessId } });
  }

  async addJournal(
    businessId: string,
    date: string,
    text: string,
    tags: readonly string[] = [],
  ): Promise<BusinessJournalEntry> {
    const fields = valueOf(checkJournal(date, text, tags));
    await this.requireBusiness(businessId);
    return this.journal.create({ owner_type: 'business', owner_id: businessId, ...fields });
  }

  removeJournal(id: string): Promise<void> {
    return this.journal.softDelete(id);
  }

  // ── experiments ──

  /** The business's experiments, newest first. */
  listExperiments(businessId: string): Promise<Experiment[]> {
    return this.experiments.list({ where: { business_id: businessId } });
  }

  async addExperiment(businessId: string, input: ExperimentInput): Promise<Experiment> {
    const fields = valueOf(checkExperiment(input));
    await this.requireBusiness(businessId);
    return this.experiments.create({
      business_id: businessId,
      ...fields,
      result: null,
      decision: null,
    });
  }

  /** Edits hypothesis, experiment, metric or deadline by the same rules as a new one. */
  async updateExperiment(id: string, patch: Partial<ExperimentInput>): Promise<Experiment> {
    const current = await this.experiments.get(id);
    if (!current) throw new DataError(dataErrorText.notFound);
    const merged: ExperimentInput = {
      hypothesis: current.hypothesis,
      experiment: current.experiment,
      metric: current.metric,
      deadline: current.deadline,
    };
    for (const [key, value] of Object.entries(patch)) {
      if (value !== undefined) Object.assign(merged, { [key]: value });
    }
    return this.experiments.update(id, valueOf(checkExperiment(merged)));
  }

  /** Stores the trimmed result and the decision together; the experiment stops running. */
  async decideExperiment(
    id: string,
    result: string,
    decision: ExperimentDecision,
  ): Promise<Experiment> {
    return this.experiments.update(id, valueOf(checkDecision(result, decision)));
  }

  removeExperiment(id: string): Promise<void> {
    return this.experiments.softDelete(id);
  }

  // ── for other sections ──

  /** Running experiments of active businesses, for the bot's reminders. */
  runningExperiments(): Promise<Experiment[]> {
    return this.db.query<Experiment>(
      "SELECT e.* FROM business_experiments e JOIN businesses b ON b.id = e.business_id WHERE e.deleted_at IS NULL AND e.decision IS NULL AND b.deleted_at IS NULL AND b.status = 'active' ORDER BY e.created_at, e.id",
    );
  }

  /** The bot's closing-criterion and experiment reminders from today to today + 7. */
  async reminders(
    now: Date | number,
    today: string,
    timeZone: string,
  ): Promise<BusinessReminder[]> {
    const [businesses, experiments] = await Promise.all([this.list(), this.runningExperiments()]);
    return businessReminders(businesses, experiments, now, today, timeZone);
  }

  /** A linked goal's value over whole months, in major units; null for a missing business. */
  async metricValue(
    kind: BusinessMetricKind,
    businessId: string,
    fromMonth: string,
    toMonth: string,
  ): Promise<number | null> {
    const business = await this.get(businessId);
    if (!business) return null;
    const records = await this.db.query<BusinessRecord>(
      'SELECT * FROM business_records WHERE business_id = ? AND deleted_at IS NULL AND month >= ? AND month <= ?',
      [businessId, fromMonth, toMonth],
    );
    return businessMetricValue(kind, business, records, fromMonth, toMonth);
  }

  /** What the assistant review of the month would send, or `empty`. */
  async reviewRequest(
    businessId: string,
    month: string,
    labels: ReviewLabels,
  ): Promise<BusinessReviewPlan> {
    const business = await this.requireBusiness(businessId);
    const [records, categories, experiments] = await Promise.all([
      this.listRecords(businessId),
      this.listCategories(businessId),
      this.listExperiments(businessId),
    ]);
    return businessReviewRequest(business, records, categories, experiments, month, labels);
  }
}
