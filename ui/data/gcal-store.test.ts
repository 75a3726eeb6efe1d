// A page of pulled items written in one batch (GcalPageView → GcalStore.flush) against a real
// vault: new rows joined into few INSERTs, and each series' exception list ending as the page's
// last word about it, whichever of its writes came last.

import type { RemoteFields } from '@core/gcal';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { invoke } from './bridge';
import { DatabaseClient } from './database-client';
import { GcalStore, type GcalPageView } from './gcal-store';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const NOW = '2026-12-01T10:00:00.000Z';
const CAL = 'gc:cal-x';
const fields = (title: string, exdates: string[] = []): RemoteFields => ({
  title,
  note: null,
  location: null,
  start_utc: '2026-12-02T09:00:00.000Z',
  end_utc: '2026-12-02T10:00:00.000Z',
  tz: 'UTC',
  start_date: null,
  end_date: null,
  rrule: exdates.length > 0 ? 'FREQ=DAILY;COUNT=5' : null,
  exdates,
  reminders: [10],
});
const link = (googleId: string) => ({ calendarId: CAL, googleId, etag: `"${googleId}"` });
const row = (googleId: string, title: string, exdates: string[] = []) => ({
  id: `g:cal-x:${googleId}`,
  calendarId: CAL,
  googleId,
  etag: `"${googleId}"`,
  fields: fields(title, exdates),
});

const K1 = '2026-12-03T09:00:00.000Z';
const K2 = '2026-12-04T09:00:00.000Z';
const K3 = '2026-12-05T09:00:00.000Z';

describe.skipIf(!storeReady)('a page of pulled items through bridge-cli', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let store: GcalStore;

  beforeAll(async () => {
    vault = await openTestVault('gcal-store');
    db = new DatabaseClient();
    store = new GcalStore(db);
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
      { sql: 'DELETE FROM calendar_events' },
      { sql: 'DELETE FROM calendars' },
    ]);
    await store.saveCalendarList(
      [{ googleId: 'cal-x', name: 'X', color: null, primary: true }],
      NOW,
    );
  });

  const exdatesOf = async (id: string) =>
    JSON.parse(
      String(
        (
          await db.query<{ exdates: string }>('SELECT exdates FROM calendar_events WHERE id = ?', [
            id,
          ])
        )[0]?.exdates,
      ),
    ) as string[];

  it.each<{ name: string; steps: (v: GcalPageView, id: string) => Promise<void>; want: string[] }>([
    {
      name: 'an occurrence key added to a series from an earlier page',
      steps: (v, id) => v.setExdates(id, [K1, K2]),
      want: [K1, K2],
    },
    {
      name: 'a key added, then the whole series written again: the write wins',
      steps: async (v, id) => {
        await v.setExdates(id, [K1, K2]);
        await v.writeRemote(id, fields('S', [K3]), link('ser'), NOW);
      },
      want: [K3],
    },
    {
      name: 'the series written, then a key added: the key stays',
      steps: async (v, id) => {
        await v.writeRemote(id, fields('S', [K3]), link('ser'), NOW);
        await v.setExdates(id, [K3, K1]);
      },
      want: [K3, K1],
    },
    {
      name: 'a key added, then the row made again from Google: the new row wins',
      steps: async (v, id) => {
        await v.setExdates(id, [K1]);
        await v.createRemote(row('ser', 'S', [K2]), NOW);
      },
      want: [K2],
    },
  ])('$name', async ({ steps, want }) => {
    const first = await store.pageView(['ser']);
    await first.createRemote(row('ser', 'S', [K1]), NOW);
    await store.flush(first);

    const page = await store.pageView(['ser']);
    await steps(page, 'g:cal-x:ser');
    await store.flush(page);
    expect(await exdatesOf('g:cal-x:ser')).toEqual(want);
  });

  it('writes a page of new rows in a few statements; an override and a key of the same page land', async () => {
    const batches: number[] = [];
    const counting = new GcalStore(
      new DatabaseClient((cmd, args) => {
        if (cmd === 'db_batch') batches.push((args.statements as unknown[]).length);
        return invoke(cmd, args);
      }),
    );
    const page = await counting.pageView([]);
    for (let i = 0; i < 700; i += 1) await page.createRemote(row(`one${i}`, `Событие ${i}`), NOW);
    await page.createRemote(row('ser', 'S', [K1]), NOW);
    await page.createRemote(
      { ...row('ser_1', 'S позже'), parentId: 'g:cal-x:ser', originalStart: K2 },
      NOW,
    );
    await page.setExdates('g:cal-x:ser', [K1, K2]);
    await counting.flush(page);

    // One batch; 702 rows of 22 columns make two INSERTs, well within SQLite's limit of bound
    // parameters.
    expect(batches).toEqual([2]);
    const counted = await db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM calendar_events WHERE calendar_id = ? AND gsync_dirty = 0',
      [CAL],
    );
    expect(counted[0]?.n).toBe(702);
    expect(await exdatesOf('g:cal-x:ser')).toEqual([K1, K2]);
    expect(
      await db.query(
        'SELECT title, recurring_parent_id, original_start FROM calendar_events WHERE id = ?',
        ['g:cal-x:ser_1'],
      ),
    ).toEqual([{ title: 'S позже', recurring_parent_id: 'g:cal-x:ser', original_start: K2 }]);
  });

  it('a view read before the previous page is written answers with that page’s changes', async () => {
    const first = await store.pageView([]);
    await first.createRemote(row('ser', 'S', [K1]), NOW);
    await first.createRemote(
      { ...row('ser_1', 'S позже'), parentId: 'g:cal-x:ser', originalStart: K1 },
      NOW,
    );
    await store.flush(first);

    const previous = await store.pageView(['ser', 'ser_1']);
    await previous.writeRemote('g:cal-x:ser', fields('S снова', [K1]), link('ser'), NOW);
    await previous.silentDelete(['g:cal-x:ser_1'], NOW);
    await previous.createRemote(row('new', 'Новое'), NOW);
    await previous.createRemote(
      { ...row('ser_2', 'S раньше'), parentId: 'g:cal-x:ser', originalStart: K2 },
      NOW,
    );
    await previous.setExdates('g:cal-x:ser', [K1, K2]);

    // Read first, written after: the store still has the older rows.
    const next = store.pageView(['ser', 'new'], previous.changedRows());
    await store.flush(previous);
    const view = await next;

    expect(await view.byGoogleId('ser')).toMatchObject({ title: 'S снова', exdates: [K1, K2] });
    expect((await view.byGoogleId('new'))?.title).toBe('Новое');
    expect((await view.liveOverrides('g:cal-x:ser')).map((o) => o.google_id)).toEqual(['ser_2']);
    // A row that takes another Google id is found by that one only.
    await view.writeRemote('g:cal-x:new', fields('Новое'), link('moved'), NOW);
    expect(await view.byGoogleId('new')).toBeNull();
    expect((await view.byGoogleId('moved'))?.id).toBe('g:cal-x:new');
  });
});
