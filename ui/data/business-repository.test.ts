import { DEFAULT_COST_CATEGORIES, isKillDue, monthView } from '@core/business';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BusinessInputError, BusinessRepository, businessErrorText } from './business-repository';
import { DatabaseClient, type Statement } from './database-client';
import type { SqlParam, SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const TABLES = [
  'business_records',
  'business_cost_categories',
  'journal_entries',
  'business_experiments',
  'businesses',
];

/** Counts the commands a repository sends. */
class CountingClient extends DatabaseClient {
  calls: string[] = [];
  override query<Row = SqlRow>(sql: string, params?: readonly SqlParam[]): Promise<Row[]> {
    this.calls.push('query');
    return super.query<Row>(sql, params);
  }
  override execute(sql: string, params?: readonly SqlParam[]) {
    this.calls.push('execute');
    return super.execute(sql, params);
  }
  override batch(statements: readonly Statement[]) {
    this.calls.push('batch');
    return super.batch(statements);
  }
}

describe.skipIf(!storeReady)('BusinessRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: CountingClient;
  let t: number;
  let repo: BusinessRepository;

  beforeAll(async () => {
    vault = await openTestVault('business-repository');
    db = new CountingClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch(TABLES.map((table) => ({ sql: `DELETE FROM ${table}` })));
    t = Date.parse('2026-03-10T09:00:00.000Z');
    repo = new BusinessRepository(db, { clock: { now: () => t } });
  });

  const count = async (table: string, where = '1 = 1', params: SqlParam[] = []) => {
    const [row] = await db.query<{ n: number }>(
      `SELECT COUNT(*) AS n FROM ${table} WHERE ${where}`,
      params,
    );
    return row?.n ?? 0;
  };

  const refusal = async (p: Promise<unknown>) => {
    const e = await p.then(
      () => null,
      (err: unknown) => err,
    );
    expect(e).toBeInstanceOf(BusinessInputError);
    return { code: (e as BusinessInputError).code, message: (e as Error).message };
  };

  it('creates an active business with the six categories in order; a refusal writes nothing', async () => {
    const b = await repo.create('  Кофейня ', 'RUB');
    expect(b).toMatchObject({
      title: 'Кофейня',
      currency: 'RUB',
      status: 'active',
      from_startup_id: null,
      kill_criteria: null,
      kill_date: null,
      created_at: '2026-03-10T09:00:00.000Z',
    });
    const categories = await repo.listCategories(b.id);
    expect(categories.map((c) => [c.name, c.archived])).toEqual(
      DEFAULT_COST_CATEGORIES.map((name) => [name, false]),
    );

    expect(await refusal(repo.create('   ', 'USD'))).toEqual({
      code: 'title_required',
      message: businessErrorText.title_required,
    });
    expect((await refusal(repo.create('Новый', 'GBP'))).code).toBe('currency');
    expect(await count('businesses')).toBe(1);
    expect(await count('business_cost_categories')).toBe(6);

    // Rename keeps the currency; the list is in creation order.
    t += 1000;
    const other = await repo.create('Магазин', 'USDT');
    expect((await repo.rename(b.id, ' Кафе ')).title).toBe('Кафе');
    await expect(repo.rename(b.id, ' ')).rejects.toBeInstanceOf(BusinessInputError);
    expect((await repo.list()).map((x) => [x.title, x.currency])).toEqual([
      ['Кафе', 'RUB'],
      ['Магазин', 'USDT'],
    ]);
    expect(other.currency).toBe('USDT');
  });

  it('month figures round trip: records in, summaries and changes out', async () => {
    const b = await repo.create('Кофейня', 'USD');
    const [purchase, , rent] = await repo.listCategories(b.id);
    const add = (month: string, kind: 'revenue' | 'cost', amount: number, category?: string) =>
      repo.addRecord(b.id, { month, kind, amount_minor: amount, category_id: category ?? null });

    await add('2025-12', 'revenue', 80_000);
    await add('2025-12', 'cost', 40_000, rent?.id);
    // Revenue does not keep a category.
    const rev = await repo.addRecord(b.id, {
      month: '2026-01',
      kind: 'revenue',
      amount_minor: 100_000,
      category_id: purchase?.id,
      comment: '  опт ',
    });
    expect([rev.category_id, rev.comment]).toEqual([null, 'опт']);
    await add('2026-01', 'cost', 30_000, rent?.id);
    await add('2026-01', 'cost', 15_000, purchase?.id);
    await add('2026-01', 'cost', 5_000);

    const records = await repo.listRecords(b.id);
    expect(records.map((r) => r.amount_minor)).toEqual([
      80_000, 40_000, 100_000, 30_000, 15_000, 5_000,
    ]);
    const v = monthView(records, '2026-01');
    expect(v.summary).toMatchObject({ revenue: 100_000, cost: 50_000, profit: 50_000, margin: 50 });
    expect(Object.fromEntries(v.summary.costByCategory)).toEqual({
      [rent?.id ?? '']: 30_000,
      [purchase?.id ?? '']: 15_000,
      null: 5_000,
    });
    expect(v.vsPrevious).toEqual({ revenue: 25, cost: 25, profit: 25 });
    expect(v.vsYearAgo).toBeNull();

    // Bad input is refused with its code and nothing is written.
    const before = await count('business_records');
    for (const [input, code] of [
      [{ month: '2026-01', kind: 'revenue', amount_minor: 0 }, 'amount'],
      [{ month: '2026-01', kind: 'revenue', amount_minor: -100 }, 'amount'],
      [{ month: '2026-01', kind: 'revenue', amount_minor: 10.5 }, 'amount'],
      [{ month: '2026-13', kind: 'revenue', amount_minor: 100 }, 'month'],
      [{ month: '2026-01', kind: 'income', amount_minor: 100 }, 'kind'],
    ] as const) {
      expect((await refusal(repo.addRecord(b.id, input as never))).code).toBe(code);
    }
    expect((await refusal(add('2026-01', 'cost', 0))).message).toBe(
      'Сумма должна быть больше нуля',
    );
    expect(await count('business_records')).toBe(before);
    await expect(
      repo.addRecord('nope', { month: '2026-01', kind: 'revenue', amount_minor: 1 }),
    ).rejects.toThrow('Запись не найдена');

    // Editing: a cost turned into revenue drops its category; the amount rule holds.
    const cost = records[3];
    if (!cost) throw new Error('no record');
    const edited = await repo.updateRecord(cost.id, { kind: 'revenue', amount_minor: 31_000 });
    expect([edited.kind, edited.amount_minor, edited.category_id, edited.month]).toEqual([
      'revenue',
      31_000,
      null,
      '2026-01',
    ]);
    await expect(repo.updateRecord(cost.id, { amount_minor: 0 })).rejects.toThrow(
      'Сумма должна быть больше нуля',
    );
    await repo.removeRecord(cost.id);
    expect((await repo.listRecords(b.id)).some((r) => r.id === cost.id)).toBe(false);

    // Records of every business when none is named.
    const other = await repo.create('Магазин', 'EUR');
    await repo.addRecord(other.id, { month: '2026-01', kind: 'revenue', amount_minor: 7 });
    expect((await repo.listRecords()).map((r) => r.business_id)).toContain(other.id);
    expect((await repo.listRecords(other.id)).length).toBe(1);
  });

  it('deletes a business and everything it owns in one batch with one instant', async () => {
    const b = await repo.create('Кофейня', 'USD');
    const keep = await repo.create('Магазин', 'USD');
    for (const id of [b.id, keep.id]) {
      await repo.addRecord(id, { month: '2026-01', kind: 'revenue', amount_minor: 100 });
      await repo.addJournal(id, '2026-03-10', 'запись');
      await repo.addExperiment(id, { hypothesis: 'гипотеза' });
      await repo.addCategory(id, 'Логистика');
    }
    const early = await repo.addRecord(b.id, { month: '2026-02', kind: 'cost', amount_minor: 5 });
    await repo.removeRecord(early.id);
    // A startup's journal entry that happens to carry the same owner id is not the business's.
    await db.execute(
      "INSERT INTO journal_entries (id, owner_type, owner_id, date, text, created_at, updated_at) VALUES ('s1', 'startup', ?, '2026-03-01', 'x', ?, ?)",
      [b.id, '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z'],
    );

    t += 60_000;
    const stamp = new Date(t).toISOString();
    db.calls = [];
    await repo.remove(b.id);
    expect(db.calls).toEqual(['batch']);

    for (const [table, owner] of [
      ['business_records', 'business_id'],
      ['business_cost_categories', 'business_id'],
      ['business_experiments', 'business_id'],
    ] as const) {
      expect(await count(table, `${owner} = ? AND deleted_at IS NULL`, [b.id])).toBe(0);
      expect(await count(table, `${owner} = ? AND deleted_at IS NULL`, [keep.id])).toBeGreaterThan(
        0,
      );
    }
    expect(
      await count(
        'journal_entries',
        "owner_type = 'business' AND owner_id = ? AND deleted_at = ?",
        [b.id, stamp],
      ),
    ).toBe(1);
    expect(await count('journal_entries', "id = 's1' AND deleted_at IS NULL")).toBe(1);
    expect(await count('businesses', 'id = ? AND deleted_at = ?', [b.id, stamp])).toBe(1);
    // Every row deleted now carries the one instant; the earlier deletion keeps its own.
    expect(
      await count('business_records', 'business_id = ? AND deleted_at = ?', [b.id, stamp]),
    ).toBe(1);
    expect(
      await count('business_cost_categories', 'business_id = ? AND deleted_at = ?', [b.id, stamp]),
    ).toBe(7);
    const [kept] = await db.query<{ deleted_at: string }>(
      'SELECT deleted_at FROM business_records WHERE id = ?',
      [early.id],
    );
    expect(kept?.deleted_at).toBe('2026-03-10T09:00:00.000Z');

    expect((await repo.list()).map((x) => x.id)).toEqual([keep.id]);
    expect(await repo.listRecords()).toHaveLength(1);
    expect(await repo.metricValue('business_revenue', b.id, '2026-01', '2026-12')).toBeNull();
    expect(await repo.metricValue('business_revenue', keep.id, '2026-01', '2026-12')).toBe(1);
    // Nothing can be added to a deleted business.
    await expect(repo.addCategory(b.id, 'x')).rejects.toThrow('Запись не найдена');
  });

  it('adds, archives and restores cost categories', async () => {
    const b = await repo.create('Кофейня', 'USD');
    const c = await repo.addCategory(b.id, '  Логистика ');
    expect([c.name, c.archived, c.business_id]).toEqual(['Логистика', false, b.id]);
    expect((await refusal(repo.addCategory(b.id, '  '))).code).toBe('name_required');

    expect((await repo.setCategoryArchived(c.id, true)).archived).toBe(true);
    const [raw] = await db.query<{ archived: number }>(
      'SELECT archived FROM business_cost_categories WHERE id = ?',
      [c.id],
    );
    expect(raw?.archived).toBe(1);
    // Archived categories stay listed (struck through), after the six defaults.
    const listed = await repo.listCategories(b.id);
    expect(listed.map((x) => [x.name, x.archived]).slice(5)).toEqual([
      ['Прочее', false],
      ['Логистика', true],
    ]);
    expect((await repo.setCategoryArchived(c.id, false)).archived).toBe(false);
    expect((await repo.listCategories(b.id)).filter((x) => x.archived)).toEqual([]);
  });

  it('keeps the journal and experiments newest first; a decision needs a result', async () => {
    const b = await repo.create('Кофейня', 'USD');
    await repo.addJournal(b.id, '2026-03-01', '  Подняли цены ', ['цены']);
    t += 1000;
    await repo.addJournal(b.id, '2026-03-09', 'Новый поставщик');
    await expect(repo.addJournal(b.id, '2026-03-09', '   ')).rejects.toThrow('Введите текст');
    await db.execute("UPDATE journal_entries SET tags = 'not json' WHERE text = 'Новый поставщик'");
    expect((await repo.listJournal(b.id)).map((j) => [j.date, j.text, j.tags])).toEqual([
      ['2026-03-09', 'Новый поставщик', []],
      ['2026-03-01', 'Подняли цены', ['цены']],
    ]);

    const e1 = await repo.addExperiment(b.id, {
      hypothesis: ' Нужен учёт часов ',
      metric: '10 предзаказов',
      deadline: '2026-03-12',
    });
    t += 1000;
    const e2 = await repo.addExperiment(b.id, { hypothesis: 'Вторая' });
    expect((await repo.listExperiments(b.id)).map((e) => e.id)).toEqual([e2.id, e1.id]);
    expect(e1).toMatchObject({ hypothesis: 'Нужен учёт часов', experiment: null, decision: null });
    expect((await repo.updateExperiment(e1.id, { experiment: ' Лендинг ' })).experiment).toBe(
      'Лендинг',
    );
    expect((await refusal(repo.decideExperiment(e1.id, '  ', 'continue'))).code).toBe(
      'result_required',
    );
    const decided = await repo.decideExperiment(e1.id, ' 3 из 10 ', 'pivot');
    expect([decided.result, decided.decision, decided.metric]).toEqual([
      '3 из 10',
      'pivot',
      '10 предзаказов',
    ]);
    await repo.removeExperiment(e2.id);
    expect(await repo.listExperiments(b.id)).toHaveLength(1);
  });

  it('the criterion, closing and reopening drive the due card and the reminders', async () => {
    const b = await repo.create('Кофейня', 'USD');
    await repo.addExperiment(b.id, { hypothesis: 'Гипотеза', deadline: '2026-03-12' });
    const saved = await repo.setKillCriterion(b.id, ' 10 клиентов ', '2026-03-11');
    expect([saved.kill_criteria, saved.kill_date]).toEqual(['10 клиентов', '2026-03-11']);
    await expect(repo.setKillCriterion(b.id, 'x', '2026-02-30')).rejects.toThrow('Неверная дата');

    const now = Date.parse('2026-03-10T09:00:00.000Z');
    const keys = async () =>
      (await repo.reminders(now, '2026-03-10', 'Europe/Moscow')).map((r) => r.keyText);
    const expId = (await repo.listExperiments(b.id))[0]?.id;
    expect(await keys()).toEqual([`kill|${b.id}|2026-03-11`, `exp|${expId}|2026-03-12`]);
    expect(isKillDue((await repo.get(b.id))!, '2026-03-11')).toBe(true);

    await repo.setStatus(b.id, 'closed');
    expect(await keys()).toEqual([]);
    expect(isKillDue((await repo.get(b.id))!, '2026-03-11')).toBe(false);
    await repo.setStatus(b.id, 'active');
    expect(await keys()).toHaveLength(2);

    // "Продлить" clears the date: no longer due, no criterion reminder.
    const extended = await repo.clearKillDate(b.id);
    expect([extended.kill_criteria, extended.kill_date]).toEqual(['10 клиентов', null]);
    expect(isKillDue(extended, '2026-03-11')).toBe(false);
    expect(await keys()).toEqual([`exp|${expId}|2026-03-12`]);
  });

  it('builds the review request from the stored rows', async () => {
    const b = await repo.create('Кофейня', 'USD');
    const labels = { noCategory: 'Без статьи', unknownCategory: '—' };
    expect(await repo.reviewRequest(b.id, '2026-03', labels)).toEqual({ status: 'empty' });
    const [purchase] = await repo.listCategories(b.id);
    await repo.addRecord(b.id, {
      month: '2026-02',
      kind: 'cost',
      amount_minor: 1_250,
      category_id: purchase?.id,
    });
    const plan = await repo.reviewRequest(b.id, '2026-03', labels);
    expect(plan.status === 'send' && plan.body.months).toEqual([
      {
        month: '2026-02',
        revenue: 0,
        cost: 12.5,
        profit: -12.5,
        costs: [{ name: 'Закупка', amount: 12.5 }],
      },
    ]);
  });
});
