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

/** The rows written after each migration and the rows expected after the upgrade. */
function readUpgradeRows(text: string): {
  rowsByVersion: Record<number, string>;
  survivors: [version: number, table: string, where: string][];
} {
  const rowsByVersion: Record<number, string> = {};
  const survivors: [number, string, string][] = [];
  let version = 0;
  for (const line of text.split('\n')) {
    const after = /^-- @after (\d+)$/.exec(line);
    const expectRow = /^-- @expect ([a-z_]+): (.+)$/.exec(line);
    if (after) version = Number(after[1]);
    else if (expectRow) survivors.push([version, expectRow[1]!, expectRow[2]!]);
    else if (version > 0 && !line.startsWith('--')) {
      rowsByVersion[version] = `${rowsByVersion[version] ?? ''}${line}\n`;
    }
  }
  return { rowsByVersion, survivors };
}

const { rowsByVersion, survivors } = readUpgradeRows(
  readFileSync(
    fileURLToPath(new URL('../../../host/tests/data/schema_upgrade_rows.sql', import.meta.url)),
    'utf8',
  ),
);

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
                (SELECT group_concat(id || '=' || met, ',')
                   FROM (SELECT id, met FROM health_activity_types ORDER BY rowid)) AS types,
                (SELECT group_concat(id || ':' || title || ':' || icon, ',')
                   FROM (SELECT * FROM journals ORDER BY sort)) AS journals,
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
        journals:
          'def-journal-relationships:Отношения:heart,def-journal-friends:Друзья:users,def-journal-travel:Путешествия:plane',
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
