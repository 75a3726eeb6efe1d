// The generator through the real host: a small vault fills every table, and the same seed gives
// the same rows again.

import { createHash } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import {
  buildRule,
  expandEvent,
  localDateTime,
  ruleToRepeatFields,
  type CalendarEvent,
} from '../../packages/core/src/calendar';
import { idTimestampMs } from '../../packages/core/src/id';
import { buildSampleRows } from './fill';
import {
  bridgeCliBuilt,
  createSampleVault,
  homeEnv,
  SKIPPED_TABLES,
  startBridge,
  defaultBridgeCli,
  type SampleShape,
} from './generate';

const SMALL: SampleShape = { seed: 42, years: 1, scale: 0.02, today: '2025-06-30' };
const ACCOUNT = 'sample-smoke';
const folders: string[] = [];

function folder(): string {
  const dir = mkdtempSync(join(tmpdir(), 'ombrelune-sample-'));
  folders.push(dir);
  return dir;
}

/** bridge-cli is built and opens a vault (as the data-layer suites require). */
async function storeReady(): Promise<boolean> {
  if (!bridgeCliBuilt()) return false;
  const cli = startBridge(defaultBridgeCli(), homeEnv(folder()));
  try {
    const reply = await cli.call<{ status?: string }>('db_open', { googleSub: 'probe' });
    return reply?.status === 'ok';
  } catch {
    return false;
  } finally {
    await cli.close();
  }
}

const ready = await storeReady();

afterAll(() => {
  for (const dir of folders) rmSync(dir, { recursive: true, force: true });
});

type Rows = Record<string, unknown>[];

interface Stored {
  hash: string;
  stamps: [string, string][];
  series: Rows;
  done: Rows;
  moved: Rows;
}

/** A hash of a few tables' whole contents and what the checks below read, from the vault. */
async function readBack(home: string): Promise<Stored> {
  const cli = startBridge(defaultBridgeCli(), homeEnv(home));
  try {
    await cli.call('db_open', { googleSub: ACCOUNT });
    const hash = createHash('sha256');
    for (const table of ['goals', 'tasks', 'calendar_events', 'fin_transactions', 'habit_checks']) {
      hash.update(
        JSON.stringify(
          await cli.call('db_query', { sql: `SELECT * FROM ${table} ORDER BY rowid`, params: [] }),
        ),
      );
    }
    const stamps = await cli.call<{ id: string; created_at: string }[]>('db_query', {
      sql: 'SELECT id, created_at FROM tasks UNION ALL SELECT id, created_at FROM fin_transactions',
      params: [],
    });
    const query = (sql: string) => cli.call<Rows>('db_query', { sql, params: [] });
    return {
      hash: hash.digest('hex'),
      stamps: stamps.map((r) => [r.id, r.created_at]),
      series: await query('SELECT * FROM calendar_events WHERE rrule IS NOT NULL'),
      done: await query('SELECT * FROM event_done'),
      moved: await query('SELECT * FROM calendar_events WHERE recurring_parent_id IS NOT NULL'),
    };
  } finally {
    await cli.close();
  }
}

describe.skipIf(!ready)('sample vault', () => {
  it('fills every table but the sync bookkeeping, and the same seed gives the same vault', async () => {
    const [a, b] = [folder(), folder()];
    const first = await createSampleVault({ ...SMALL, home: a, googleSub: ACCOUNT });
    const empty = Object.entries(first.counts)
      .filter(([table, n]) => n === 0 && !(SKIPPED_TABLES as readonly string[]).includes(table))
      .map(([table]) => table);
    expect(empty).toEqual([]);

    const second = await createSampleVault({ ...SMALL, home: b, googleSub: ACCOUNT });
    expect(second.counts).toEqual(first.counts);
    const [da, db] = [await readBack(a), await readBack(b)];
    expect(db.hash).toBe(da.hash);

    // Ids are the program's UUID v7, stamped with the row's own creation instant.
    for (const [id, created] of da.stamps) {
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      expect(idTimestampMs(id)).toBe(Date.parse(created));
    }
    expect(new Set(da.stamps.map(([id]) => id)).size).toBe(da.stamps.length);

    // Series carry rules the event editor reads back unchanged, and their done marks and moved
    // occurrences name occurrences the calendar really expands.
    expect(da.series.length).toBeGreaterThan(0);
    const keys = new Map<string, Set<string>>();
    for (const row of da.series) {
      const event = {
        ...row,
        exdates: JSON.parse(String(row.exdates)),
        reminders: JSON.parse(String(row.reminders)),
        gsync_dirty: row.gsync_dirty === 1,
      } as CalendarEvent;
      const startDate =
        event.start_date ?? localDateTime(Date.parse(event.start_utc!), event.tz ?? 'UTC').date;
      expect(buildRule(ruleToRepeatFields(event.rrule), startDate)).toBe(event.rrule);
      const from = Date.parse(`${startDate}T00:00:00Z`) - 86_400_000;
      const occurrences = expandEvent(event, from, Date.parse(`${SMALL.today}T00:00:00Z`));
      keys.set(event.id, new Set(occurrences.map((o) => o.key)));
    }
    const marks = [
      ...da.done
        .filter((d) => keys.has(String(d.event_id)))
        .map((d) => [d.event_id, d.occurrence_start]),
      ...da.moved.map((m) => [m.recurring_parent_id, m.original_start]),
    ];
    expect(marks.length).toBeGreaterThan(0);
    const strays = marks.filter(([id, key]) => !keys.get(String(id))?.has(String(key)));
    expect(strays).toEqual([]);
  }, 120_000);
});

describe('sample rows', () => {
  it('depend on the seed and on nothing else', () => {
    const params = (shape: SampleShape) =>
      createHash('sha256')
        .update(JSON.stringify(buildSampleRows(shape).statements()))
        .digest('hex');
    expect(params(SMALL)).toBe(params(SMALL));
    expect(params({ ...SMALL, seed: 43 })).not.toBe(params(SMALL));
  });
});
