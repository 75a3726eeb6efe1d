// The data layer against the real host through bridge-cli: TableRepository.create per call
// against a bare INSERT round trip, and a 10 000-row list against the bare SELECT. Each pair is
// measured in the same run; vitest prints the ratio.

import { afterAll, bench, describe } from 'vitest';
import { DatabaseClient } from '../ui/data/database-client';
import { TableRepository } from '../ui/data/table-repository';
import type { SqlRow } from '../ui/data/sql';
import { currentIso, newId } from '../ui/data/runtime';
import { bridgeCliStoreReady, openTestVault } from '../ui/data/testing/bridge-cli-transport';

const ready = await bridgeCliStoreReady();
if (!ready) console.warn('data-layer bench skipped: build/bridge-cli cannot open a vault yet');
const vault = ready ? await openTestVault('bench') : undefined;
const db = new DatabaseClient();

interface Task {
  id: string;
  title: string;
  note: string | null;
  due_date: string | null;
  priority: number;
  done: boolean;
}

const tasks = new TableRepository<Task>(db, {
  table: 'tasks',
  columns: ['title', 'note', 'due_date', 'priority', 'status', 'goal_id', 'sort'],
  fromRow: (r: SqlRow) => ({ ...(r as unknown as Task), done: r.status === 'done' }),
});

const fields = {
  title: 'Купить продукты',
  note: 'молоко, хлеб',
  due_date: '2024-05-01',
  priority: 2,
};
const INSERT =
  'INSERT INTO tasks (id, title, note, due_date, priority, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)';

afterAll(async () => {
  await vault?.close();
});

describe.skipIf(!ready)('one create, per call', () => {
  bench(
    'bare db_execute INSERT (baseline)',
    async () => {
      const now = currentIso();
      await db.execute(INSERT, [newId(), fields.title, fields.note, fields.due_date, 2, now, now]);
    },
    { iterations: 1000, time: 0 },
  );
  bench(
    'TableRepository.create (INSERT + read back)',
    async () => void (await tasks.create(fields)),
    {
      iterations: 1000,
      time: 0,
    },
  );
});

describe.skipIf(!ready)('list of 10 000 rows, per call', () => {
  const fill = async () => {
    const [{ n } = { n: 0 }] = await db.query<{ n: number }>(
      'SELECT count(*) AS n FROM tasks WHERE deleted_at IS NULL',
    );
    const missing = 10_000 - n;
    for (let done = 0; done < missing; done += 500) {
      const now = currentIso();
      const chunk = Math.min(500, missing - done);
      await db.batch(
        Array.from({ length: chunk }, (_, i) => ({
          sql: INSERT,
          params: [newId(), `Задача ${done + i}`, null, '2024-05-01', (done + i) % 4, now, now],
        })),
      );
    }
    if (missing < 0) {
      await db.execute(
        'DELETE FROM tasks WHERE id IN (SELECT id FROM tasks ORDER BY created_at DESC LIMIT ?)',
        [-missing],
      );
    }
  };
  const opts = { iterations: 20, time: 0, setup: fill };
  bench(
    'bare db_query SELECT * (baseline)',
    async () => {
      await db.query(
        'SELECT * FROM tasks WHERE deleted_at IS NULL ORDER BY created_at ASC, id ASC',
      );
    },
    opts,
  );
  bench('TableRepository.list with row mapping', async () => void (await tasks.list()), opts);
});
