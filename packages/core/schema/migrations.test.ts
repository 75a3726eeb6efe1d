// The migrations in host/migrations applied with the sqlcipher shell the way the host's runner
// applies them: pending files in one transaction with foreign keys on, then user_version.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';

const migrationsDir = fileURLToPath(new URL('../../../host/migrations/', import.meta.url));
const migrations = readdirSync(migrationsDir)
  .filter((f) => /^\d{4}_[a-z0-9_]+\.sql$/.test(f))
  .sort()
  .map((f) => ({
    version: Number(f.slice(0, 4)),
    sql: readFileSync(join(migrationsDir, f), 'utf8'),
  }));
const LATEST = 25;
// Throw-away databases: keep them in memory-backed storage when there is some, and skip fsync.
const tmp = mkdtempSync(join(existsSync('/dev/shm') ? '/dev/shm' : tmpdir(), 'ombrel-schema-'));
const FAST = 'PRAGMA synchronous = OFF;';
let dbCount = 0;

afterAll(() => rmSync(tmp, { recursive: true, force: true }));

function sqlcipher(args: string[], input?: string): string {
  const r = spawnSync('sqlcipher', args, { input, encoding: 'utf8' });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(r.stderr || `sqlcipher exited with ${r.status}`);
  return r.stdout;
}

function newDb(): string {
  return join(tmp, `db${++dbCount}.db`);
}

/** SQL that runs migrations from+1 … to in one transaction and then sets user_version. */
function migrationScript(from: number, to = LATEST): string {
  const pending = migrations.filter((m) => m.version > from && m.version <= to);
  return ['BEGIN;', ...pending.map((m) => m.sql), `PRAGMA user_version = ${to};`, 'COMMIT;'].join(
    '\n',
  );
}

function migrate(db: string, from: number, to = LATEST): void {
  exec(db, migrationScript(from, to));
}

function exec(db: string, sql: string): void {
  sqlcipher(['-bail', db], `${FAST} PRAGMA foreign_keys = ON;\n${sql}`);
}

type Row = Record<string, string | number | null>;

function query(db: string, sql: string): Row[] {
  const out = sqlcipher(['-json', db, sql]).trim();
  return out === '' ? [] : (JSON.parse(out) as Row[]);
}

/** The same text scripts/schema-snapshot writes. */
function schemaText(db: string): string {
  return sqlcipher([
    '-batch',
    '-noheader',
    '-list',
    db,
    "SELECT sql || ';' FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name;",
  ]);
}

function expectHealthy(db: string): void {
  expect(query(db, 'PRAGMA foreign_key_check')).toEqual([]);
  expect(query(db, 'PRAGMA integrity_check')).toEqual([{ integrity_check: 'ok' }]);
}

const T = '2026-01-05T09:30:12.345Z';

// Representative rows, each written right after the migration that makes it possible, using
// only the columns that exist at that version.
const rowsByVersion: Record<number, string> = {
  1: `INSERT INTO settings VALUES ('ui.hidden_sections', '["business"]');`,
  2: `INSERT INTO goals (id, level, title, area, created_at, updated_at)
        VALUES ('g1', 'year', 'Пробежать марафон', 'health', '${T}', '${T}');
      INSERT INTO goals (id, parent_id, level, title, area, created_at, updated_at)
        VALUES ('g2', 'g1', 'month', 'Бегать 3 раза в неделю', 'health', '${T}', '${T}');
      INSERT INTO goal_progress_log VALUES ('g1', '2026-01-05', 12.5);`,
  3: `INSERT INTO health_profile (id, sex, birth_year, height_cm) VALUES (1, 'f', 1990, 165);
      INSERT INTO health_products (id, source, name, name_search, kcal_100, created_at, updated_at)
        VALUES ('p1', 'user', 'Мой батончик', 'мой батончик', 410, '${T}', '${T}');
      INSERT INTO health_dishes (id, name, name_search) VALUES ('d1', 'Салат', 'салат');
      INSERT INTO health_dish_items VALUES ('d1', 'p1', 120);
      INSERT INTO health_food (id, date, meal, product_id, title, grams, kcal, created_at, updated_at)
        VALUES ('f1', '2026-01-05', 'lunch', 'p1', 'Мой батончик', 50, 205, '${T}', '${T}');
      INSERT INTO health_activity (id, date, type, distance_m, duration_sec, kcal, created_at, updated_at)
        VALUES ('a1', '2026-01-05', 'run', 5000, 1800, 351, '${T}', '${T}');
      INSERT INTO health_weight VALUES ('w1', '2026-01-05', 70.5, '${T}', '${T}');`,
  4: `UPDATE health_products SET uses = 3 WHERE id = 'b0002';`,
  5: `UPDATE health_products SET archived = 1 WHERE id = 'b0003';`,
  6: `INSERT INTO fin_categories (id, kind, name, created_at, updated_at)
        VALUES ('c1', 'expense', 'Продукты', '${T}', '${T}');
      INSERT INTO fin_accounts (id, name, currency, created_at, updated_at)
        VALUES ('def-acc-main', 'Основной', 'RUB', '${T}', '${T}');
      INSERT INTO fin_transactions (id, kind, amount_minor, currency, date, category_id, account_id, origin, origin_ref, created_at, updated_at)
        VALUES ('t1', 'expense', 123456, 'RUB', '2026-01-05', 'c1', 'def-acc-main', 'bot', 'inbox-1', '${T}', '${T}');
      INSERT INTO fin_budgets VALUES ('c1', '2026-01', 5000000, 'RUB');
      INSERT INTO fx_rates VALUES ('2026-01-05', 'USD', 'RUB', '78.1234');`,
  7: `INSERT INTO calendars (id, name, color, created_at, updated_at)
        VALUES ('def-cal-personal', 'Личный', '#4338ca', '${T}', '${T}');
      INSERT INTO calendar_events (id, calendar_id, title, start_utc, rrule, goal_id, goal_weight, created_at, updated_at)
        VALUES ('e1', 'def-cal-personal', 'Тренировка', '${T}', 'FREQ=WEEKLY', 'g1', 2, '${T}', '${T}');
      INSERT INTO event_done VALUES ('e1', '${T}', '${T}');`,
  8: `INSERT INTO diary_entries (id, date, text, mood, origin, origin_ref, created_at, updated_at)
        VALUES ('de1', '2026-01-05', 'Хороший день', 4, 'bot', 'inbox-2', '${T}', '${T}');`,
  9: `INSERT INTO health_activity (id, date, type, custom_type_id, duration_sec, origin_ref, created_at, updated_at)
        VALUES ('a2', '2026-01-05', 'custom', 'at-yoga', 3600, 'inbox-3', '${T}', '${T}');`,
  10: `INSERT INTO tasks (id, title, due_date, due_time, priority, goal_id, origin_ref, created_at, updated_at)
        VALUES ('task1', 'Позвонить маме', '2026-01-06', '15:00', 2, 'g2', 'inbox-4', '${T}', '${T}');`,
  11: `UPDATE calendar_events SET gsync_dirty = 1, gsync_error = 'HTTP 500' WHERE id = 'e1';`,
  12: `INSERT INTO support_chats (id, title, created_at, updated_at) VALUES ('ch1', 'Разговор', '${T}', '${T}');
      INSERT INTO support_messages (id, chat_id, role, text, created_at) VALUES ('m1', 'ch1', 'user', 'Привет', '${T}');
      INSERT INTO businesses (id, title, currency, created_at, updated_at) VALUES ('b1', 'Кофейня', 'BYN', '${T}', '${T}');
      INSERT INTO business_cost_categories (id, business_id, name, created_at, updated_at)
        VALUES ('bc1', 'b1', 'Аренда', '${T}', '${T}');
      INSERT INTO business_records (id, business_id, month, kind, amount_minor, category_id, created_at, updated_at)
        VALUES ('br1', 'b1', '2026-01', 'cost', 150000, 'bc1', '${T}', '${T}');
      INSERT INTO journal_entries (id, owner_type, owner_id, date, text, created_at, updated_at)
        VALUES ('je1', 'business', 'b1', '2026-01-05', 'Открылись', '${T}', '${T}');`,
  13: `UPDATE tasks SET area = 'relations' WHERE id = 'task1';`,
  14: `INSERT INTO sync_state VALUES ('device_id', '0b5f6f9e-1c0f-4b1a-9f25-3d1b1d2c7a10');
      INSERT INTO sync_rows (tbl, pk, ts) VALUES ('goals', '["g1"]', '${T}');`,
  15: `INSERT INTO health_labs (id, date, panel, indicator, value, unit, ref_low, ref_high, created_at, updated_at)
        VALUES ('l1', '2026-01-05', 'Общий анализ крови', 'Гемоглобин', '135', 'г/л', 120, 160, '${T}', '${T}');
      INSERT INTO health_visits (id, date, doctor, created_at, updated_at) VALUES ('v1', '2026-01-05', 'Терапевт', '${T}', '${T}');
      INSERT INTO health_meds (id, name, times, start_date, created_at, updated_at)
        VALUES ('med1', 'Витамин D', '["09:00"]', '2026-01-01', '${T}', '${T}');
      INSERT INTO health_med_log VALUES ('med1', '2026-01-05', '09:00', '${T}');`,
  16: `INSERT INTO health_files (id, owner, date, name, mime, size, data, created_at, updated_at)
        VALUES ('hf1', 'lab', '2026-01-05', 'анализ.pdf', 'application/pdf', 4, 'JVBERg==', '${T}', '${T}');`,
  17: `INSERT INTO journals (id, kind, title, created_at, updated_at) VALUES ('j1', 'custom', 'Идеи', '${T}', '${T}');
      INSERT INTO journal_notes (id, journal_id, date, text, created_at, updated_at)
        VALUES ('jn1', 'def-journal-travel', '2026-01-05', 'Рим', '${T}', '${T}');
      UPDATE support_chats SET journal_id = 'def-journal-travel' WHERE id = 'ch1';`,
  18: `INSERT INTO habits (id, title, schedule_type, schedule_json, goal_id, created_at, updated_at)
        VALUES ('h1', 'Зарядка', 'weekdays', '[1,3,5]', 'g1', '${T}', '${T}');
      INSERT INTO habit_checks VALUES ('h1', '2026-01-05', 1, '${T}');`,
  19: `INSERT INTO weekly_reviews (id, week_start, wins, created_at, updated_at)
        VALUES ('wr1', '2026-01-05', 'Много бегал', '${T}', '${T}');`,
  20: `UPDATE goals SET goal_type = 'milestones' WHERE id = 'g1';
      INSERT INTO goal_milestones (id, goal_id, title, created_at, updated_at) VALUES ('gm1', 'g1', '10 км', '${T}', '${T}');
      INSERT INTO goal_values (id, goal_id, date, value, created_at, updated_at) VALUES ('gv1', 'g1', '2026-01-05', 5, '${T}', '${T}');`,
  21: `INSERT INTO fin_recurring (id, kind, title, amount_minor, currency, category_id, anchor_date, next_date, created_at, updated_at)
        VALUES ('r1', 'expense', 'Аренда', 3000000, 'RUB', 'c1', '2026-01-10', '2026-02-10', '${T}', '${T}');
      INSERT INTO fin_rules (id, pattern, category_id, created_at, updated_at) VALUES ('rule1', 'ПЯТЕРОЧКА', 'c1', '${T}', '${T}');`,
  22: `UPDATE diary_entries SET tags = '["спорт"]' WHERE id = 'de1';`,
  23: `INSERT INTO business_experiments (id, business_id, hypothesis, created_at, updated_at)
        VALUES ('x1', 'b1', 'Завтраки поднимут выручку', '${T}', '${T}');
      UPDATE businesses SET kill_criteria = 'выручка < 1000', kill_date = '2026-06-30' WHERE id = 'b1';`,
  24: `INSERT OR REPLACE INTO settings VALUES ('finance.main_currency', '"EUR"');`,
};

// Each row of rowsByVersion, found again after the upgrade.
const survivors: [version: number, table: string, where: string][] = [
  [1, 'settings', `key = 'ui.hidden_sections' AND value = '["business"]'`],
  [2, 'goals', `id = 'g2' AND parent_id = 'g1'`],
  [2, 'goal_progress_log', `goal_id = 'g1' AND progress = 12.5`],
  [3, 'health_profile', `id = 1 AND height_cm = 165`],
  [3, 'health_products', `id = 'p1' AND source = 'user' AND approx = 0 AND fdc_id IS NULL`],
  [3, 'health_dish_items', `dish_id = 'd1' AND product_id = 'p1'`],
  [3, 'health_food', `id = 'f1' AND kcal = 205 AND origin_ref IS NULL`],
  [3, 'health_activity', `id = 'a1' AND type = 'run' AND kcal = 351 AND custom_type_id IS NULL`],
  [3, 'health_weight', `id = 'w1' AND kg = 70.5`],
  [4, 'health_products', `id = 'b0002' AND uses = 3 AND fdc_id IS NOT NULL`],
  [5, 'health_products', `id = 'b0003' AND archived = 1`],
  [6, 'fin_transactions', `id = 't1' AND amount_minor = 123456 AND origin_ref = 'inbox-1'`],
  [6, 'fin_budgets', `category_id = 'c1' AND month = '2026-01'`],
  [6, 'fx_rates', `rate = '78.1234'`],
  [7, 'calendar_events', `id = 'e1' AND goal_weight = 2`],
  [7, 'event_done', `event_id = 'e1'`],
  [8, 'diary_entries', `id = 'de1' AND mood = 4 AND origin_ref = 'inbox-2'`],
  [9, 'health_activity', `id = 'a2' AND custom_type_id = 'at-yoga'`],
  [10, 'tasks', `id = 'task1' AND due_time = '15:00'`],
  [11, 'calendar_events', `id = 'e1' AND gsync_dirty = 1`],
  [12, 'support_messages', `id = 'm1' AND chat_id = 'ch1'`],
  [12, 'business_records', `id = 'br1' AND amount_minor = 150000`],
  [12, 'journal_entries', `id = 'je1'`],
  [13, 'tasks', `id = 'task1' AND area = 'relations'`],
  [14, 'sync_rows', `tbl = 'goals' AND dirty = 1`],
  [14, 'sync_state', `k = 'device_id'`],
  [15, 'health_med_log', `med_id = 'med1'`],
  [15, 'health_labs', `id = 'l1' AND ref_high = 160`],
  [15, 'health_visits', `id = 'v1'`],
  [16, 'health_files', `id = 'hf1' AND data = 'JVBERg=='`],
  [17, 'journal_notes', `id = 'jn1'`],
  [17, 'journals', `id = 'j1' AND kind = 'custom'`],
  [17, 'support_chats', `id = 'ch1' AND journal_id = 'def-journal-travel'`],
  [18, 'habit_checks', `habit_id = 'h1' AND done = 1`],
  [19, 'weekly_reviews', `id = 'wr1'`],
  [20, 'goal_milestones', `id = 'gm1'`],
  [20, 'goal_values', `id = 'gv1' AND value = 5`],
  [21, 'fin_recurring', `id = 'r1' AND period = 'monthly' AND remind_days = 1`],
  [21, 'fin_rules', `id = 'rule1'`],
  [22, 'diary_entries', `id = 'de1' AND tags = '["спорт"]'`],
  [23, 'business_experiments', `id = 'x1'`],
  [23, 'businesses', `id = 'b1' AND kill_date = '2026-06-30'`],
  [24, 'settings', `key = 'finance.main_currency' AND value = '"EUR"'`],
];

const snapshot = readFileSync(join(migrationsDir, 'schema.snapshot.sql'), 'utf8');

describe('schema migrations', { timeout: 60_000 }, () => {
  it('are numbered 1 … 25 without gaps', () => {
    expect(migrations.map((m) => m.version)).toEqual(
      Array.from({ length: LATEST }, (_, i) => i + 1),
    );
  });

  it('bring a new database to the snapshot with the built-in rows only', () => {
    const db = newDb();
    migrate(db, 0);
    expect(query(db, 'PRAGMA user_version')).toEqual([{ user_version: 25 }]);
    expect(schemaText(db)).toBe(snapshot);
    expectHealthy(db);
    expect(
      query(
        db,
        `SELECT (SELECT COUNT(*) FROM health_products WHERE source = 'builtin') AS products,
                (SELECT COUNT(*) FROM health_products WHERE approx = 1) AS approx,
                (SELECT COUNT(*) FROM health_products WHERE fdc_id IS NOT NULL) AS fdc,
                (SELECT COUNT(*) FROM health_products WHERE updated_at = '2026-11-21T00:00:00Z'
                   AND created_at = '2026-11-20T00:00:00Z') AS stamped,
                (SELECT group_concat(id || '=' || met, ',') FROM health_activity_types) AS types,
                (SELECT group_concat(id, ',') FROM journals ORDER BY sort) AS journals,
                (SELECT COUNT(*) FROM settings) AS settings,
                (SELECT COUNT(*) FROM fin_categories) + (SELECT COUNT(*) FROM fin_accounts)
                  + (SELECT COUNT(*) FROM calendars) AS interface_defaults`,
      ),
    ).toEqual([
      {
        products: 161,
        approx: 26,
        fdc: 135,
        stamped: 161,
        types: 'at-gym=5.0,at-home=5.0,at-bike=7.5,at-yoga=2.5',
        journals: 'def-journal-relationships,def-journal-friends,def-journal-travel',
        settings: 0,
        interface_defaults: 0,
      },
    ]);
  });

  it.each(Array.from({ length: LATEST - 1 }, (_, i) => i + 1))(
    'upgrade from version %i keeps the data and reaches the same schema',
    (v) => {
      const db = newDb();
      for (let step = 1; step <= v; step++) {
        exec(db, migrationScript(step - 1, step) + (rowsByVersion[step] ?? ''));
      }
      migrate(db, v);
      expect(query(db, 'PRAGMA user_version')).toEqual([{ user_version: 25 }]);
      expect(schemaText(db)).toBe(snapshot);
      expectHealthy(db);
      const expected = survivors.filter(([version]) => version <= v);
      const counts = query(
        db,
        expected
          .map(
            ([, table, where], i) => `SELECT ${i} AS i, COUNT(*) AS n FROM ${table} WHERE ${where}`,
          )
          .join(' UNION ALL '),
      );
      expect(counts.map((r) => `${expected[Number(r.i)]![1]}: ${r.n}`)).toEqual(
        expected.map(([, table]) => `${table}: 1`),
      );
    },
  );

  it('refresh built-in products without touching uses, archived or user rows', () => {
    const db = newDb();
    migrate(db, 0, 3);
    // A user row that happens to carry a built-in id must survive both upserts.
    exec(
      db,
      `INSERT INTO health_products (id, source, name, name_search, kcal_100)
         VALUES ('b0100', 'user', 'Моя брокколи', 'моя брокколи', 40);`,
    );
    migrate(db, 3, 4);
    exec(db, `UPDATE health_products SET uses = 7, archived = 1, kcal_100 = 1 WHERE id = 'b0001';`);
    migrate(db, 4);
    expect(
      query(
        db,
        `SELECT id, source, name, kcal_100, uses, archived, fdc_id, approx, updated_at
           FROM health_products WHERE id IN ('b0001', 'b0100') ORDER BY id`,
      ),
    ).toEqual([
      {
        id: 'b0001',
        source: 'builtin',
        name: 'Гречка варёная',
        kcal_100: 92.0,
        uses: 7,
        archived: 1,
        fdc_id: 170686,
        approx: 0,
        updated_at: '2026-11-21T00:00:00Z',
      },
      {
        id: 'b0100',
        source: 'user',
        name: 'Моя брокколи',
        kcal_100: 40.0,
        uses: 0,
        archived: 0,
        fdc_id: null,
        approx: 0,
        updated_at: null,
      },
    ]);
  });

  it.each([
    [
      'a transaction',
      `INSERT INTO fin_transactions (id, kind, amount_minor, currency, date, category_id, deleted_at, created_at, updated_at) VALUES ('t', 'income', 1, 'RUB', '2025-01-01', 'c', '${T}', '${T}', '${T}');`,
      '"RUB"',
    ],
    ['a budget', `INSERT INTO fin_budgets VALUES ('c', '2025-01', 100, 'RUB');`, '"RUB"'],
    [
      'a business',
      `INSERT INTO businesses (id, title, currency, created_at, updated_at) VALUES ('b', 'Б', 'RUB', '${T}', '${T}');`,
      '"RUB"',
    ],
    ['only categories', '', null],
    [
      'a chosen currency',
      `INSERT INTO fin_budgets VALUES ('c', '2025-01', 100, 'RUB'); INSERT INTO settings VALUES ('finance.main_currency', '"PLN"');`,
      '"PLN"',
    ],
  ])('0024 over a database with %s', (_, rows, expected) => {
    const db = newDb();
    migrate(db, 0, 23);
    exec(
      db,
      `INSERT INTO fin_categories (id, kind, name, created_at, updated_at)
         VALUES ('c', 'expense', 'Жильё', '${T}', '${T}'); ${rows}`,
    );
    migrate(db, 23);
    const found = query(db, `SELECT value FROM settings WHERE key = 'finance.main_currency'`);
    expect(found).toEqual(expected === null ? [] : [{ value: expected }]);
  });

  it('0009 keeps transactions whose idempotence keys were duplicated', () => {
    const db = newDb();
    migrate(db, 0, 8);
    exec(
      db,
      `INSERT INTO fin_categories (id, kind, name, created_at, updated_at)
         VALUES ('c', 'expense', 'Кафе', '${T}', '${T}');
       INSERT INTO fin_transactions (id, kind, amount_minor, currency, date, category_id, origin_ref, created_at, updated_at)
         VALUES ('t1', 'expense', 100, 'RUB', '2025-01-01', 'c', 'rec:r1:2025-01-01', '${T}', '${T}'),
                ('t2', 'expense', 100, 'RUB', '2025-01-01', 'c', 'rec:r1:2025-01-01', '${T}', '${T}'),
                ('t3', 'expense', 200, 'RUB', '2025-01-02', 'c', 'imp:2025-01-02:ab', '${T}', '${T}');`,
    );
    migrate(db, 8);
    expect(query(db, 'SELECT id, origin_ref FROM fin_transactions ORDER BY id')).toEqual([
      { id: 't1', origin_ref: 'rec:r1:2025-01-01' },
      { id: 't2', origin_ref: null },
      { id: 't3', origin_ref: 'imp:2025-01-02:ab' },
    ]);
  });

  describe('constraints of a new database', () => {
    const db = newDb();
    migrate(db, 0);
    exec(
      db,
      `INSERT INTO fin_categories (id, kind, name, created_at, updated_at) VALUES ('c', 'expense', 'Кафе', '${T}', '${T}');
       INSERT INTO calendars (id, name, created_at, updated_at) VALUES ('cal', 'Личный', '${T}', '${T}');`,
    );
    let n = 0;
    // Inserting the same outside item twice must fail the second time.
    it.each([
      [
        'fin_transactions',
        `(id, kind, amount_minor, currency, date, category_id, origin_ref, created_at, updated_at) VALUES ('{id}', 'expense', 1, 'RUB', '2025-01-01', 'c', 'dup', '${T}', '${T}')`,
      ],
      [
        'health_food',
        `(id, date, title, kcal, origin_ref, created_at, updated_at) VALUES ('{id}', '2025-01-01', 'Еда', 1, 'dup', '${T}', '${T}')`,
      ],
      [
        'health_activity',
        `(id, date, type, origin_ref, created_at, updated_at) VALUES ('{id}', '2025-01-01', 'run', 'dup', '${T}', '${T}')`,
      ],
      [
        'health_water',
        `(id, date, ml, origin_ref, created_at, updated_at) VALUES ('{id}', '2025-01-01', 250, 'dup', '${T}', '${T}')`,
      ],
      [
        'health_vitals',
        `(id, date, pulse, origin_ref, created_at, updated_at) VALUES ('{id}', '2025-01-01', 60, 'dup', '${T}', '${T}')`,
      ],
      [
        'tasks',
        `(id, title, origin_ref, created_at, updated_at) VALUES ('{id}', 'Задача', 'dup', '${T}', '${T}')`,
      ],
      [
        'diary_entries',
        `(id, date, origin_ref, created_at, updated_at) VALUES ('{id}', '2025-01-01', 'dup', '${T}', '${T}')`,
      ],
    ])('%s takes an origin_ref once, and any number of NULLs', (table, values) => {
      const insert = (ref: string) =>
        `INSERT INTO ${table} ${values.replace('{id}', `u${++n}`).replace("'dup'", ref)};`;
      exec(db, insert("'dup'") + insert('NULL') + insert('NULL'));
      expect(() => exec(db, insert("'dup'"))).toThrow(/UNIQUE constraint failed/);
    });

    it.each([
      [
        'custom workout without its type',
        `INSERT INTO health_activity (id, date, type, created_at, updated_at) VALUES ('x1', 'd', 'custom', '${T}', '${T}')`,
      ],
      [
        'built-in workout with a custom type',
        `INSERT INTO health_activity (id, date, type, custom_type_id, created_at, updated_at) VALUES ('x2', 'd', 'run', 'at-gym', '${T}', '${T}')`,
      ],
      [
        'workout with an unknown type id',
        `INSERT INTO health_activity (id, date, type, custom_type_id, created_at, updated_at) VALUES ('x3', 'd', 'custom', 'nope', '${T}', '${T}')`,
      ],
      [
        'one pressure number only',
        `INSERT INTO health_vitals (id, date, systolic, created_at, updated_at) VALUES ('x4', 'd', 120, '${T}', '${T}')`,
      ],
      [
        'vitals without pressure or pulse',
        `INSERT INTO health_vitals (id, date, note, created_at, updated_at) VALUES ('x5', 'd', 'n', '${T}', '${T}')`,
      ],
      [
        'pulse out of range',
        `INSERT INTO health_vitals (id, date, pulse, created_at, updated_at) VALUES ('x6', 'd', 251, '${T}', '${T}')`,
      ],
      [
        'water above 5000 ml',
        `INSERT INTO health_water (id, date, ml, created_at, updated_at) VALUES ('x7', 'd', 5001, '${T}', '${T}')`,
      ],
      [
        'event without a start',
        `INSERT INTO calendar_events (id, calendar_id, title, created_at, updated_at) VALUES ('x8', 'cal', 'E', '${T}', '${T}')`,
      ],
      [
        'task time without a date',
        `INSERT INTO tasks (id, title, due_time, created_at, updated_at) VALUES ('x9', 'T', '10:00', '${T}', '${T}')`,
      ],
      [
        'task area outside the list',
        `INSERT INTO tasks (id, title, area, created_at, updated_at) VALUES ('x10', 'T', 'hobby', '${T}', '${T}')`,
      ],
      [
        'manual progress above 100',
        `INSERT INTO goals (id, level, title, area, progress_manual, created_at, updated_at) VALUES ('x11', 'month', 'G', 'health', 100.5, '${T}', '${T}')`,
      ],
      [
        'business month not YYYY-MM',
        `INSERT INTO businesses (id, title, currency, created_at, updated_at) VALUES ('bx', 'B', 'RUB', '${T}', '${T}'); INSERT INTO business_records (id, business_id, month, kind, amount_minor, created_at, updated_at) VALUES ('x12', 'bx', '2025-1', 'revenue', 1, '${T}', '${T}')`,
      ],
      ['settings value that is not text', `INSERT INTO settings VALUES ('k', X'35')`],
      ['second health profile', `INSERT INTO health_profile (id) VALUES (2)`],
    ])('rejects %s', (_, sql) => {
      expect(() => exec(db, `BEGIN; ${sql}; COMMIT;`)).toThrow(/constraint failed|cannot store/);
    });
  });
});
