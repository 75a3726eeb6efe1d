import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { createIdGenerator } from '@core/id';
import { DatabaseClient } from './database-client';
import { StatementImport } from './finance-import';
import { CategoryInUseError, FinanceRepository, financeErrorText } from './finance-repository';
import { RecurringRepository } from './finance-recurring-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const fixtureDir = join(import.meta.dirname, '../../packages/core/src/finance/statement/fixtures');
const fixture = (name: string) => new Uint8Array(readFileSync(join(fixtureDir, name)));

describe.skipIf(!storeReady)('finance repositories through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let fin: FinanceRepository;
  let rec: RecurringRepository;
  let imports: StatementImport;

  beforeAll(async () => {
    vault = await openTestVault('finance-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch(
      [
        'fin_transactions',
        'fin_budgets',
        'fin_recurring',
        'fin_rules',
        'fin_accounts',
        'fx_rates',
      ].map((table) => ({ sql: `DELETE FROM ${table}` })),
    );
    await db.execute('DELETE FROM fin_categories WHERE parent_id IS NOT NULL');
    await db.execute('DELETE FROM fin_categories');
    t = Date.parse('2025-03-10T10:00:00.000Z');
    const deps = {
      clock: { now: () => (t += 1) },
      newId: createIdGenerator(
        () => t,
        (n) => crypto.getRandomValues(new Uint8Array(n)),
      ),
    };
    fin = new FinanceRepository(db, deps);
    rec = new RecurringRepository(db, fin, deps);
    imports = new StatementImport(db, fin, rec, (xml) =>
      new DOMParser().parseFromString(xml, 'application/xml'),
    );
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);
  const expense = (
    amount_minor: number,
    category_id: string,
    date = '2025-03-05',
    currency = 'RUB' as const,
  ) => fin.addTransaction({ kind: 'expense', amount_minor, currency, date, category_id });

  it('creates the defaults once, and never again once any category row exists', async () => {
    expect(await fin.ensureDefaults('EUR')).toBe(true);
    expect(await fin.ensureDefaults('EUR')).toBe(false);
    const cats = await fin.listCategories();
    expect(cats).toHaveLength(19);
    expect(cats[0]).toMatchObject({
      id: 'def-cat-0',
      kind: 'expense',
      name: 'Жильё',
      icon: 'house',
      sort: 0,
      archived: false,
    });
    expect(cats[18]).toMatchObject({ id: 'def-cat-18', kind: 'income', name: 'Прочее', sort: 18 });
    expect(await fin.listAccounts()).toEqual([
      { id: 'def-acc-main', name: 'Основной', currency: 'EUR', archived: false, sort: 0 },
    ]);
    // An emptied list stays empty: deleted rows count.
    for (const c of cats) await fin.deleteCategory(c.id);
    expect(await fin.listCategories(true)).toEqual([]);
    expect(await fin.ensureDefaults('EUR')).toBe(false);
  });

  it('guards amounts and lists with filters, search after the query and the limit after the search', async () => {
    await fin.ensureDefaults('RUB');
    const sub = await fin.createCategory({
      kind: 'expense',
      name: ' Такси ',
      parent_id: 'def-cat-3',
    });
    expect(sub).toMatchObject({ name: 'Такси', sort: 999, icon: null, archived: false });
    for (const bad of [0, -5, 1.5, 2 ** 53]) {
      expect(() => expense(bad, 'def-cat-1')).toThrow(financeErrorText.amount);
    }
    const a = await expense(100, 'def-cat-3', '2025-03-01');
    await fin.updateTransaction(a.id, { comment: 'Ёлка на площади' });
    await expense(200, sub.id, '2025-03-02');
    const c = await fin.addTransaction({
      kind: 'income',
      amount_minor: 300,
      currency: 'USD',
      date: '2025-03-02',
      category_id: 'def-cat-13',
      comment: 'елки-палки',
      account_id: 'def-acc-main',
    });
    await fin.ensureDefaults('RUB');
    expect(c).toMatchObject({
      origin: 'manual',
      origin_ref: null,
      source: null,
      account_id: 'def-acc-main',
    });
    await expense(400, 'def-cat-1', '2025-04-01');

    const ids = async (f: Parameters<FinanceRepository['listTransactions']>[0]) =>
      (await fin.listTransactions(f)).map((x) => x.amount_minor);
    expect(await ids({})).toEqual([400, 300, 200, 100]);
    expect(await ids({ from: '2025-03-01', to: '2025-03-31' })).toEqual([300, 200, 100]);
    expect(await ids({ kind: 'expense', limit: 2 })).toEqual([400, 200]);
    expect(await ids({ categoryIds: await fin.categoryFilterIds('def-cat-3') })).toEqual([
      200, 100,
    ]);
    expect(await ids({ categoryIds: [] })).toEqual([]);
    expect(await ids({ accountId: 'def-acc-main' })).toEqual([300]);
    expect(await ids({ search: 'ЁЛК' })).toEqual([300, 100]);
    expect(await ids({ search: 'елк', limit: 1 })).toEqual([300]);
    await fin.deleteTransaction(c.id);
    expect(await ids({ search: 'елк' })).toEqual([100]);
    expect(await fin.recentCategoryIds('expense')).toEqual(['def-cat-1', sub.id, 'def-cat-3']);
  });

  it('refuses to delete a category in use or with subcategories; archives; moves and deletes in one go', async () => {
    await fin.ensureDefaults('RUB');
    const sub = await fin.createCategory({
      kind: 'expense',
      name: 'Аренда',
      parent_id: 'def-cat-0',
    });
    for (const amount of [1, 2, 3]) await expense(amount, 'def-cat-2');
    await fin.setBudget({
      category_id: 'def-cat-2',
      month: '2025-03',
      amount_minor: 5000,
      currency: 'RUB',
    });

    await expect(fin.deleteCategory('def-cat-2')).rejects.toMatchObject({
      count: 3,
      message: 'У статьи есть операции: 3',
    });
    await expect(fin.deleteCategory('def-cat-0')).rejects.toBeInstanceOf(CategoryInUseError);
    await expect(fin.deleteCategory('def-cat-0')).rejects.toMatchObject({ count: 0 });
    await expect(fin.moveTransactions('def-cat-2', 'def-cat-13')).rejects.toThrow(
      'Статьи разного типа',
    );
    await expect(fin.moveTransactions('def-cat-2', 'nope')).rejects.toThrow('Статья не найдена');
    await expect(fin.moveAndDeleteCategory('def-cat-0', 'def-cat-1')).rejects.toMatchObject({
      count: 0,
    });

    await fin.setCategoryArchived('def-cat-2', true);
    expect((await fin.listCategories()).some((c) => c.id === 'def-cat-2')).toBe(false);
    expect((await fin.listCategories(true)).find((c) => c.id === 'def-cat-2')?.archived).toBe(true);

    expect(await fin.moveAndDeleteCategory('def-cat-2', 'def-cat-1')).toBe(3);
    expect(await fin.countTransactions('def-cat-1')).toBe(3);
    expect(await fin.listBudgets('2025-03')).toEqual([]);
    expect(
      await raw('SELECT deleted_at IS NOT NULL AS d FROM fin_categories WHERE id = ?', [
        'def-cat-2',
      ]),
    ).toEqual([{ d: 1 }]);

    expect(await fin.moveTransactions(sub.id, 'def-cat-1')).toBe(0);
    await fin.deleteCategory(sub.id);
    await fin.deleteCategory('def-cat-0');
  });

  it('keeps budgets per category and month, copies last month once, checks and alerts', async () => {
    await fin.ensureDefaults('RUB');
    await fin.setBudget({
      category_id: 'def-cat-1',
      month: '2025-02',
      amount_minor: 1000000,
      currency: 'RUB',
    });
    await fin.setBudget({
      category_id: 'def-cat-2',
      month: '2025-02',
      amount_minor: 500,
      currency: 'USD',
    });
    await fin.setBudget({
      category_id: 'def-cat-2',
      month: '2025-03',
      amount_minor: 700,
      currency: 'EUR',
    });
    await fin.setBudget({
      category_id: 'def-cat-2',
      month: '2025-03',
      amount_minor: 900,
      currency: 'RUB',
    });
    expect(await fin.copyPreviousBudgets('2025-03')).toBe(1);
    expect(await fin.copyPreviousBudgets('2025-03')).toBe(0);
    const march = await fin.listBudgets('2025-03');
    expect(march.sort((a, b) => a.category_id.localeCompare(b.category_id))).toEqual([
      { category_id: 'def-cat-1', month: '2025-03', amount_minor: 1000000, currency: 'RUB' },
      { category_id: 'def-cat-2', month: '2025-03', amount_minor: 900, currency: 'RUB' },
    ]);

    const sub = await fin.createCategory({
      kind: 'expense',
      name: 'Фрукты',
      parent_id: 'def-cat-1',
    });
    await expense(790000, 'def-cat-1', '2025-03-02');
    expect(await fin.budgetCheckAfterSave('def-cat-1', '2025-03-02')).toBeNull();
    await expense(10000, 'def-cat-1', '2025-03-31');
    expect(await fin.budgetCheckAfterSave('def-cat-1', '2025-03-31')).toEqual({
      state: 'warn',
      pct: 80,
      name: 'Продукты',
    });
    await expense(300000, sub.id, '2025-03-03');
    expect(await fin.budgetCheckAfterSave(sub.id, '2025-03-03')).toBeNull();
    expect(await fin.budgetCheckAfterSave('def-cat-1', '2025-03-31')).toEqual({
      state: 'warn',
      pct: 80,
      name: 'Продукты',
    });
    // The alerts count the subcategory and stop at today.
    expect(await fin.budgetAlerts('2025-03-30')).toEqual([{ name: 'Продукты', pct: 109 }]);
    await fin.deleteBudget('def-cat-1', '2025-03');
    expect(await fin.budgetAlerts('2025-03-30')).toEqual([]);
  });

  it('caches rates: replaces a date, reads the table, knows the latest date', async () => {
    expect(await fin.latestRateDate()).toBeNull();
    await fin.saveRates([]);
    const many = Array.from({ length: 700 }, (_, i) => ({
      date: new Date(Date.UTC(2024, 0, 1 + i)).toISOString().slice(0, 10),
      quote: 'RUB',
      rate: 90 + i / 1000,
    }));
    await fin.saveRates([...many, { date: '2025-03-01', quote: 'EUR', rate: 0.123456789012345 }]);
    await fin.saveRates([{ date: '2024-01-01', quote: 'RUB', rate: 95.5 }]);
    expect(
      await raw("SELECT rate FROM fx_rates WHERE date = '2025-03-01' AND quote = 'EUR'"),
    ).toEqual([{ rate: '0.123456789012345' }]);
    expect(await fin.latestRateDate()).toBe(many[699]?.date);
    const table = await fin.fxTable();
    expect(table.usdRate('RUB', '2024-01-01')).toBe(95.5);
    expect(table.usdRate('RUB', '2023-12-31')).toBeNull();
    expect(table.usdRate('EUR', '2025-03-05')).toBe(0.123456789012345);
  });

  it('stores the stand-in service rates and converts with them', async () => {
    const { fxRates } = await import('../../dev-service/src/reference');
    const { readFxReply, convertMinor } = await import('@core/finance');
    const reply = JSON.parse(
      JSON.stringify({ rates: fxRates('2025-01-01', '2025-01-10') }),
    ) as unknown;
    const rates = readFxReply(reply);
    expect(rates.length).toBeGreaterThan(10);
    await fin.saveRates(rates);
    expect(await fin.latestRateDate()).toBe('2025-01-10');
    const table = await fin.fxTable();
    const rub = fxRates('2025-01-10', '2025-01-10').find((r) => r.quote === 'RUB')!.rate;
    const eur = fxRates('2025-01-10', '2025-01-10').find((r) => r.quote === 'EUR')!.rate;
    expect(convertMinor(10000, 'EUR', 'RUB', '2025-01-15', table)).toBe(
      Math.round((100 / eur) * rub * 100),
    );
    expect(convertMinor(10000, 'EUR', 'RUB', '2024-12-31', table)).toBeNull();
  });

  it('applies bot money entries once per inbox id', async () => {
    const ctx = { ref: 'inbox-7', date: '2025-03-09', mainCurrency: 'RUB' as const };
    const r = await fin.applyBotEntry(
      { kind: 'expense', amount: '350', comment: 'такси домой' },
      ctx,
    );
    expect(r).toMatchObject({
      kind: 'expense',
      category: 'Транспорт',
      amountMinor: 35000,
      currency: 'RUB',
    });
    await fin.applyBotEntry({ kind: 'expense', amount: '350', comment: 'такси домой' }, ctx);
    expect(
      await fin.applyBotEntry({ kind: 'expense', amount: '0' }, { ...ctx, ref: 'inbox-8' }),
    ).toEqual({ kind: 'invalid' });
    expect(
      await raw(
        'SELECT kind, amount_minor, category_id, origin, origin_ref, account_id FROM fin_transactions',
      ),
    ).toEqual([
      {
        kind: 'expense',
        amount_minor: 35000,
        category_id: 'def-cat-3',
        origin: 'bot',
        origin_ref: 'inbox-7',
        account_id: null,
      },
    ]);
  });

  it('confirms recurring items once per date, with another amount, and works off missed periods', async () => {
    await fin.ensureDefaults('RUB');
    const item = await rec.create(
      {
        kind: 'expense',
        title: ' Аренда ',
        amount_minor: 3000000,
        currency: 'RUB',
        category_id: 'def-cat-0',
        period: 'monthly',
        anchor_date: '2025-01-31',
        remind_days: 3,
      },
      '2025-02-10',
    );
    expect(item).toMatchObject({
      title: 'Аренда',
      next_date: '2025-02-28',
      active: true,
      account_id: null,
      remind_days: 3,
    });
    expect((await rec.due('2025-03-10')).map((i) => i.id)).toEqual([item.id]);

    const first = await rec.confirm(item.id, 2900000);
    expect(first).toMatchObject({
      amount_minor: 2900000,
      date: '2025-02-28',
      comment: 'Аренда',
      origin_ref: `rec:${item.id}:2025-02-28`,
    });
    expect((await rec.items.get(item.id))?.next_date).toBe('2025-03-31');
    expect(await rec.due('2025-03-10')).toEqual([]);

    // Another device entered the occurrence of 03-31 already, then the user deleted it.
    await db.execute(
      "INSERT INTO fin_transactions (id, kind, amount_minor, currency, date, category_id, origin_ref, created_at, updated_at, deleted_at) VALUES ('other', 'expense', 1, 'RUB', '2025-03-31', 'def-cat-0', ?, 'x', 'x', 'x')",
      [`rec:${item.id}:2025-03-31`],
    );
    expect(await rec.confirm(item.id)).toBeNull();
    expect((await rec.items.get(item.id))?.next_date).toBe('2025-04-30');

    // Two clicks on the same due date: one transaction, one step.
    const [a, b] = await Promise.all([rec.confirm(item.id), rec.confirm(item.id)]);
    expect([a, b].filter(Boolean)).toHaveLength(1);
    expect((await rec.items.get(item.id))?.next_date).toBe('2025-05-31');
    await rec.skip(item.id);
    expect((await rec.items.get(item.id))?.next_date).toBe('2025-06-30');
    expect(
      await raw('SELECT COUNT(*) AS n FROM fin_transactions WHERE deleted_at IS NULL'),
    ).toEqual([{ n: 2 }]);
    await expect(rec.confirm(item.id, 0)).rejects.toThrow(financeErrorText.amount);

    const edited = await rec.save(
      item.id,
      { ...item, title: 'Квартира', remind_days: null },
      '2025-06-01',
    );
    expect(edited).toMatchObject({ title: 'Квартира', next_date: '2025-06-30', remind_days: null });
    const moved = await rec.save(
      item.id,
      { ...item, anchor_date: '2025-01-05', active: false },
      '2025-06-01',
    );
    expect(moved).toMatchObject({ next_date: '2025-06-05', active: false });
    await rec.remove(item.id);
    expect(await rec.list()).toEqual([]);
  });

  it('keeps rules in creation order and matches the first', async () => {
    await fin.ensureDefaults('RUB');
    const r1 = await rec.addRule('  Пятёрочка ', 'def-cat-1');
    await rec.addRule('пятёр', 'def-cat-2');
    expect((await rec.listRules()).map((r) => [r.pattern, r.category_id])).toEqual([
      ['Пятёрочка', 'def-cat-1'],
      ['пятёр', 'def-cat-2'],
    ]);
    expect(RecurringRepository.matchRule(await rec.listRules(), 'ПЯТЁРОЧКА 123')).toBe('def-cat-1');
    await rec.removeRule(r1.id);
    expect(RecurringRepository.matchRule(await rec.listRules(), 'ПЯТЁРОЧКА 123')).toBe('def-cat-2');
  });

  describe('statement import', () => {
    const importFile = async (name: string) => {
      const file = imports.read(name, fixture(name));
      const { headerRow, map } = file.detected;
      const preview = await imports.preview(file.rows, headerRow, map, 'RUB');
      const result = await imports.run(file.rows, headerRow, map, 'RUB');
      return { file, preview, result };
    };

    it.each(['statement-cp1251.csv', 'statement-calc.xlsx', 'statement-utf8-bom.csv'])(
      '%s imported twice adds nothing the second time',
      async (name) => {
        await fin.ensureDefaults('RUB');
        const first = await importFile(name);
        expect(first.result.added).toBeGreaterThan(0);
        expect(first.result.added).toBe(first.preview.fresh);
        const second = await importFile(name);
        expect(second.preview).toMatchObject({ fresh: 0, already: first.result.added });
        expect(second.result).toEqual({ added: 0, duplicates: first.result.added });
        expect(await raw('SELECT COUNT(*) AS n FROM fin_transactions')).toEqual([
          { n: first.result.added },
        ]);
      },
    );

    it('imports the CSV, then finds every line of the same statement as XLSX already there', async () => {
      await fin.ensureDefaults('RUB');
      await rec.addRule('аптека', 'def-cat-5');
      const csv = await importFile('statement-cp1251.csv');
      expect(csv.preview).toMatchObject({ fresh: 5, already: 0, unreadable: 4 });
      expect(csv.preview.plan.rejected).toEqual([
        { row: 8, reason: 'zero_minor' },
        { row: 9, reason: 'bad_date' },
        { row: 10, reason: 'bad_amount' },
        { row: 11, reason: 'bad_date' },
      ]);
      expect(
        await raw(
          'SELECT date, kind, amount_minor, currency, category_id, comment, origin, account_id FROM fin_transactions ORDER BY date',
        ),
      ).toEqual([
        {
          date: '2025-03-01',
          kind: 'expense',
          amount_minor: 123450,
          currency: 'RUB',
          category_id: 'def-cat-1',
          comment: 'Пятёрочка',
          origin: 'manual',
          account_id: null,
        },
        {
          date: '2025-03-02',
          kind: 'expense',
          amount_minor: 35000,
          currency: 'RUB',
          category_id: 'def-cat-3',
          comment: 'Яндекс Такси',
          origin: 'manual',
          account_id: null,
        },
        {
          date: '2025-03-03',
          kind: 'income',
          amount_minor: 5000000,
          currency: 'RUB',
          category_id: 'def-cat-13',
          comment: 'Зарплата за февраль',
          origin: 'manual',
          account_id: null,
        },
        {
          date: '2025-03-05',
          kind: 'expense',
          amount_minor: 1299,
          currency: 'EUR',
          category_id: 'def-cat-9',
          comment: 'Netflix; подписка',
          origin: 'manual',
          account_id: null,
        },
        {
          date: '2025-03-06',
          kind: 'expense',
          amount_minor: 78000,
          currency: 'RUB',
          category_id: 'def-cat-5',
          comment: 'Аптека "Здоровье"',
          origin: 'manual',
          account_id: null,
        },
      ]);
      // A deleted imported line counts as already there and does not come back.
      const [taxi] = await fin.listTransactions({ search: 'такси' });
      await fin.deleteTransaction(taxi!.id);
      const xlsx = await importFile('statement-calc.xlsx');
      expect(xlsx.preview).toMatchObject({ fresh: 0, already: 5, unreadable: 4 });
      expect(xlsx.result).toEqual({ added: 0, duplicates: 5 });
      expect(
        await raw('SELECT COUNT(*) AS n FROM fin_transactions WHERE deleted_at IS NULL'),
      ).toEqual([{ n: 4 }]);
    });

    it('says why a file gives nothing to import', async () => {
      await fin.ensureDefaults('RUB');
      const plain = imports.read(
        'notes.txt',
        new TextEncoder().encode('Список покупок\nмолоко, хлеб'),
      );
      expect(plain.detected).toEqual({ headerRow: 0, map: {} });
      expect(await imports.preview(plain.rows, 0, {}, 'RUB')).toMatchObject({
        fresh: 0,
        problem: 'no_columns',
      });
      const rows = [
        ['Дата', 'Сумма'],
        ['01.03.2025', 'сто'],
      ];
      expect(await imports.preview(rows, 0, { date: 0, amount: 1 }, 'RUB')).toMatchObject({
        problem: 'no_lines',
        unreadable: 1,
      });
    });

    it('writes nothing when one line of a long import fails', async () => {
      await fin.ensureDefaults('RUB');
      const rows = [
        ['Дата', 'Сумма', 'Описание'],
        ...Array.from({ length: 200 }, (_, i) => [
          '01.03.2025',
          `-${i + 1},00`,
          `Покупка ${i + 1}`,
        ]),
      ];
      const { headerRow, map } = imports.read(
        'long.csv',
        new TextEncoder().encode(rows.map((r) => r.join(';')).join('\n')),
      ).detected;
      // A line far into the second INSERT fails; the first INSERT must be rolled back with it.
      await db.execute(
        "CREATE TEMP TRIGGER fail_one BEFORE INSERT ON fin_transactions WHEN NEW.comment = 'Покупка 150' BEGIN SELECT RAISE(ABORT, 'сбой'); END",
      );
      try {
        await expect(imports.run(rows, headerRow, map, 'RUB')).rejects.toThrow('сбой');
      } finally {
        await db.execute('DROP TRIGGER temp.fail_one');
      }
      expect(await raw('SELECT COUNT(*) AS n FROM fin_transactions')).toEqual([{ n: 0 }]);
      expect(await imports.run(rows, headerRow, map, 'RUB')).toEqual({ added: 200, duplicates: 0 });
    });
  });
});
