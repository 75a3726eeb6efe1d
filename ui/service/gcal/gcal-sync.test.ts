// @vitest-environment node
// Two-way Google Calendar sync between a real vault (bridge-cli) and the stand-in's Calendar
// API over loopback HTTP.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { basicKey, type GoogleEvent } from '@core/gcal';
import type { RunningServer } from '../../../dev-service/src/server';
import { CalendarRepository } from '../../data/calendar-repository';
import { DatabaseClient } from '../../data/database-client';
import { SettingsRepository } from '../../data/settings-repository';
import type { SqlRow } from '../../data/sql';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { invoke } from '../../data/bridge';
import { GcalStore } from '../../data/gcal-store';
import { HttpCalendarApi, type CalendarApi, type EventsPage, type ListFrom } from './calendar-api';
import { GoogleCalendarSync } from './google-calendar-sync';
import { GcalService } from './gcal-service';
import {
  StandInGrant,
  control,
  googleApi,
  googleState,
  inGoogle,
  startGoogle,
} from './gcal-test-support';

const storeReady = await bridgeCliStoreReady();
const ZONE = 'Europe/Moscow';
const DAY = 86_400_000;
const today = Date.UTC(
  new Date().getUTCFullYear(),
  new Date().getUTCMonth(),
  new Date().getUTCDate(),
);
/** "YYYY-MM-DD" n days from today (UTC). */
const day = (n: number) => new Date(today + n * DAY).toISOString().slice(0, 10);
/** 09:00 Moscow time on day n, as Google's event times. */
const at9 = (n: number, hours = 1) => ({
  start: { dateTime: `${day(n)}T09:00:00+03:00`, timeZone: ZONE },
  end: { dateTime: `${day(n)}T${String(9 + hours).padStart(2, '0')}:00:00+03:00`, timeZone: ZONE },
});
/** The occurrence key of 09:00 Moscow on day n. */
const key9 = (n: number) => `${day(n)}T06:00:00.000Z`;
/** Google's changed occurrence n of a daily series starting on day 1 at 09:00, two hours later. */
const override = (series: GoogleEvent, n: number): GoogleEvent => ({
  id: `${series.id}_${basicKey(key9(n))}`,
  etag: `"o${n}"`,
  summary: `${series.summary ?? ''} позже`,
  recurringEventId: series.id,
  originalStartTime: { dateTime: key9(n) },
  start: { dateTime: `${day(n)}T11:00:00+03:00`, timeZone: ZONE },
  end: { dateTime: `${day(n)}T12:00:00+03:00`, timeZone: ZONE },
});
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

interface ListCall {
  calendarId: string;
  from: ListFrom;
  page?: string;
}

describe.skipIf(!storeReady)(
  'Google Calendar sync against the stand-in',
  { timeout: 120_000 },
  () => {
    let server: RunningServer;
    let vault: TestVault;
    let db: DatabaseClient;
    let repo: CalendarRepository;
    let account = 0;

    beforeAll(async () => {
      server = await startGoogle();
      vault = await openTestVault('gcal-sync');
      db = new DatabaseClient();
      repo = new CalendarRepository(db);
    });
    afterAll(async () => {
      await vault?.close();
      await server?.close();
    });
    beforeEach(async () => {
      await db.batch([
        { sql: 'DELETE FROM event_done' },
        { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
        { sql: 'DELETE FROM calendar_events' },
        { sql: 'DELETE FROM calendars' },
        { sql: "DELETE FROM settings WHERE key LIKE 'gcal.%'" },
      ]);
    });

    const rows = (sql: string, params: (string | number | null)[] = []) =>
      db.query<SqlRow>(sql, params);
    const event = async (id: string) =>
      (await rows('SELECT * FROM calendar_events WHERE id = ?', [id]))[0];

    /** A connected sync for a new Google account, with every listing and HTTP call recorded. */
    async function connected(
      hook?: (call: ListCall, n: number) => Promise<void>,
      { firstRun = true } = {},
    ) {
      account += 1;
      const sub = `gcal-${account}-${Date.now()}`;
      const grant = new StandInGrant(server, sub);
      const lists: ListCall[] = [];
      let calls = 0;
      const invalidated: string[] = [];
      const svc = new GcalService({
        db,
        grant,
        settings: new SettingsRepository(db),
        apiBaseUrl: `${server.url}/google/calendar/v3`,
        zone: () => ZONE,
        invalidate: (d) => invalidated.push(d),
        api: (token) => {
          const inner = new HttpCalendarApi({ baseUrl: `${server.url}/google/calendar/v3`, token });
          const counted =
            <A extends unknown[], R>(f: (...a: A) => Promise<R>) =>
            (...a: A) => {
              calls += 1;
              return f(...a);
            };
          const api: CalendarApi = {
            calendarList: counted(() => inner.calendarList()),
            insert: counted((c, e) => inner.insert(c, e)),
            patch: counted((c, id, e) => inner.patch(c, id, e)),
            remove: counted((c, id) => inner.remove(c, id)),
            listEvents: counted(async (calendarId, from, page) => {
              const call = { calendarId, from, page };
              lists.push(call);
              const reply = await inner.listEvents(calendarId, from, page);
              await hook?.(call, lists.length);
              return reply;
            }),
          };
          return api;
        },
      });
      if (firstRun) {
        await svc.connect();
      } else {
        // Granted, but no run yet: the first run then lists everything seeded before it.
        await grant.connect();
        await new SettingsRepository(db).set('gcal.connected', true);
        await svc.load();
      }
      const state = await googleState(server, sub);
      const primary = state.calendars.find((c) => c.primary)?.id ?? '';
      const work = state.calendars.find((c) => !c.primary)?.id ?? '';
      const seed = (event: object, calendar_id = primary) =>
        inGoogle(server, sub, { calendar_id, event });
      const googleEvent = async (id: string, calendar = primary) =>
        (await googleState(server, sub)).events[calendar]?.find((e) => e.id === id);
      return {
        sub,
        grant,
        svc,
        primary,
        work,
        lists,
        invalidated,
        seed,
        googleEvent,
        calls: () => calls,
        rowId: (e: GoogleEvent, cal = primary) => `g:${cal}:${e.id}`,
      };
    }

    async function seedMany(seed: (e: object) => Promise<GoogleEvent>, n: number, title = 'E') {
      const out: GoogleEvent[] = [];
      for (let i = 0; i < n; i += 50) {
        const chunk = Array.from({ length: Math.min(50, n - i) }, (_, j) =>
          seed({ summary: `${title} ${i + j}`, ...at9(1 + ((i + j) % 20)) }),
        );
        out.push(...(await Promise.all(chunk)));
      }
      return out;
    }

    it('first full sync lists 600 events over several pages, then goes on incrementally', async () => {
      const g = await connected(undefined, { firstRun: false });
      const allDay = await g.seed({
        summary: '  Отпуск ',
        start: { date: day(3) },
        end: { date: day(5) },
        reminders: { useDefault: true },
      });
      await seedMany(g.seed, 599);
      await g.seed({ summary: 'Не мой', ...at9(2) }, g.work);
      g.lists.length = 0;

      const result = await g.svc.syncNow();
      expect(result).toEqual({ pulled: 600, pushed: 0, errors: [] });
      expect(g.lists.map((l) => [l.calendarId, 'timeMin' in l.from, l.page ?? null])).toEqual([
        [g.primary, true, null],
        [g.primary, true, 'p250'],
        [g.primary, true, 'p500'],
      ]);
      const timeMin = Date.parse((g.lists[0]?.from as { timeMin: string }).timeMin);
      expect(Math.abs(Date.now() - 90 * DAY - timeMin)).toBeLessThan(60_000);

      const local = await rows(
        'SELECT id, calendar_id, gsync_dirty FROM calendar_events WHERE deleted_at IS NULL',
      );
      expect(local).toHaveLength(600);
      expect(local.every((r) => String(r.id).startsWith(`g:${g.primary}:`))).toBe(true);
      expect(new Set(local.map((r) => r.calendar_id))).toEqual(new Set([`gc:${g.primary}`]));
      expect(local.every((r) => r.gsync_dirty === 0)).toBe(true);
      expect(await event(g.rowId(allDay))).toMatchObject({
        title: 'Отпуск',
        start_date: day(3),
        end_date: day(5),
        start_utc: null,
        tz: null,
        reminders: '[10]',
      });

      const cals = await rows(
        'SELECT id, source, google_id, visible, sync_enabled, google_primary, sync_token, synced_at FROM calendars ORDER BY google_primary DESC',
      );
      expect(cals).toHaveLength(2); // the read-only holiday calendar is not offered
      expect(cals[0]).toMatchObject({
        id: `gc:${g.primary}`,
        source: 'google',
        visible: 1,
        sync_enabled: 1,
        google_primary: 1,
      });
      expect(cals[0]?.sync_token).toBeTruthy();
      expect(cals[0]?.synced_at).toBeTruthy();
      expect(cals[1]).toMatchObject({ id: `gc:${g.work}`, visible: 0, sync_enabled: 0 });

      g.lists.length = 0;
      expect(await g.svc.syncNow()).toEqual({ pulled: 0, pushed: 0, errors: [] });
      expect(g.lists).toHaveLength(1);
      expect(g.lists[0]?.from).toEqual({ syncToken: cals[0]?.sync_token });
      expect(g.svc.getStatus()).toMatchObject({
        connected: true,
        syncing: false,
        revoked: false,
        lastError: null,
        lastResult: { pulled: 0, pushed: 0, errors: [] },
      });
      expect(g.invalidated).toContain('calendar');
      expect(g.invalidated.at(-1)).toBe('gcal');
    });

    it('an incremental pull brings a remote edit, a deletion, an overridden and a cancelled occurrence', async () => {
      const g = await connected();
      const seriesStart = at9(1);
      const series = await g.seed({
        summary: 'Зарядка',
        ...seriesStart,
        // Ten days, the last at 09:00 Moscow = 06:00 UTC.
        recurrence: [`RRULE:FREQ=DAILY;UNTIL=${basicKey(day(10))}T060000Z`],
      });
      const a = await g.seed({ summary: 'A', ...at9(2) });
      const b = await g.seed({ summary: 'B', ...at9(3) });
      await g.svc.syncNow();
      const seriesId = g.rowId(series);
      expect((await event(seriesId))?.rrule).toBe(`FREQ=DAILY;UNTIL=${basicKey(day(10))}T090000Z`);
      const span = [today, today + 15 * DAY] as const;
      const count = async () =>
        (await repo.occurrences(...span)).filter((o) =>
          [seriesId, `g:${g.primary}:${series.id}_`].some((p) => o.event.id.startsWith(p)),
        );
      expect(await count()).toHaveLength(10);

      await db.execute(
        "INSERT INTO goals (id, level, title, area, created_at, updated_at) VALUES ('goal-1', 'year', 'Здоровье', 'health', ?, ?)",
        [new Date().toISOString(), new Date().toISOString()],
      );
      await db.execute(
        "UPDATE calendar_events SET goal_id = 'goal-1', goal_weight = 2 WHERE id = ?",
        [seriesId],
      );

      await inGoogle(server, g.sub, { calendar_id: g.primary, id: a.id, event: { summary: 'A2' } });
      await inGoogle(server, g.sub, { calendar_id: g.primary, id: b.id, delete: true });
      const moved = `${series.id}_${basicKey(key9(3))}`;
      expect(
        (
          await googleApi(
            server,
            g.grant,
            'PATCH',
            `/calendars/${encodeURIComponent(g.primary)}/events/${moved}`,
            {
              summary: 'Зарядка позже',
              start: { dateTime: `${day(3)}T11:00:00+03:00`, timeZone: ZONE },
              end: { dateTime: `${day(3)}T12:00:00+03:00`, timeZone: ZONE },
            },
          )
        ).status,
      ).toBe(200);
      const cancelled = `${series.id}_${basicKey(key9(5))}`;
      expect(
        (
          await googleApi(
            server,
            g.grant,
            'DELETE',
            `/calendars/${encodeURIComponent(g.primary)}/events/${cancelled}`,
          )
        ).status,
      ).toBe(204);

      g.lists.length = 0;
      const result = await g.svc.syncNow();
      expect(result?.pulled).toBe(4);
      expect(g.lists.every((l) => 'syncToken' in l.from)).toBe(true);

      expect(await event(g.rowId(a))).toMatchObject({
        title: 'A2',
        gsync_dirty: 0,
        deleted_at: null,
      });
      const gone = await event(g.rowId(b));
      expect(gone?.deleted_at).toBeTruthy();
      expect(gone?.gsync_dirty).toBe(0);
      expect(await event(`g:${g.primary}:${moved}`)).toMatchObject({
        title: 'Зарядка позже',
        recurring_parent_id: seriesId,
        original_start: key9(3),
        start_utc: `${day(3)}T08:00:00.000Z`,
        rrule: null,
        goal_id: 'goal-1',
        goal_weight: 2,
        gsync_dirty: 0,
      });
      const parent = await event(seriesId);
      expect(JSON.parse(String(parent?.exdates)).sort()).toEqual([key9(3), key9(5)]);
      const occurrences = await count();
      expect(occurrences).toHaveLength(9);
      expect(occurrences.find((o) => o.key === `${day(3)}T08:00:00.000Z`)?.event.title).toBe(
        'Зарядка позже',
      );
    });

    it('a sync token that expires between pages lists the calendar again from 90 days back', async () => {
      let expireAfter = -1;
      const g = await connected(async (call, n) => {
        if (n === expireAfter)
          await control(server, '/__test/google/expire-sync-tokens', { sub: g.sub });
      });
      const seeded = await seedMany(g.seed, 300);
      await g.svc.syncNow();
      for (let i = 0; i < seeded.length; i += 50) {
        await Promise.all(
          seeded.slice(i, i + 50).map((e) =>
            inGoogle(server, g.sub, {
              calendar_id: g.primary,
              id: e.id,
              event: { summary: `${e.summary} ✓` },
            }),
          ),
        );
      }
      g.lists.length = 0;
      expireAfter = 1;
      const result = await g.svc.syncNow();
      expect(result?.pulled).toBe(300);
      expect(g.lists.map((l) => ('syncToken' in l.from ? 'token' : 'full'))).toEqual([
        'token',
        'token',
        'full',
        'full',
      ]);
      const titles = await rows(
        "SELECT count(*) AS n FROM calendar_events WHERE title LIKE '% ✓' AND deleted_at IS NULL",
      );
      expect(titles[0]?.n).toBe(300);
      g.lists.length = 0;
      expireAfter = -1;
      expect((await g.svc.syncNow())?.pulled).toBe(0);
      expect(g.lists.map((l) => 'syncToken' in l.from)).toEqual([true]);
    });

    it('an override listed on a page before its series waits for it; pages are written as they come', async () => {
      const store = new GcalStore(db);
      await store.saveCalendarList(
        [{ googleId: 'cal-x', name: 'X', color: null, primary: true }],
        new Date().toISOString(),
      );
      const [cal] = await store.googleCalendars();
      const series: GoogleEvent = {
        id: 'ser1',
        etag: '"1"',
        summary: 'Планёрка',
        ...at9(1),
        recurrence: ['RRULE:FREQ=DAILY;COUNT=5'],
      };
      const moved: GoogleEvent = {
        id: `ser1_${basicKey(key9(2))}`,
        etag: '"2"',
        summary: 'Планёрка позже',
        recurringEventId: 'ser1',
        originalStartTime: { dateTime: key9(2) },
        ...at9(2, 2),
      };
      const single: GoogleEvent = { id: 'one', etag: '"3"', summary: 'Обед', ...at9(3) };
      const late: GoogleEvent = { id: 'two', etag: '"4"', summary: 'Ужин', ...at9(4) };
      const pages: Record<string, EventsPage> = {
        first: { items: [moved, single], nextPageToken: 'p2' },
        p2: { items: [series], nextPageToken: 'p3' },
        p3: { items: [late], nextSyncToken: 'token-1' },
      };
      let written = -1;
      const api: CalendarApi = {
        calendarList: () => Promise.resolve([]),
        listEvents: async (_id, _from, page) => {
          // The next page is asked for while one is written, never further ahead: the first
          // page is in the vault before the third is asked for.
          if (page === 'p3') written = (await rows('SELECT id FROM calendar_events')).length;
          return pages[page ?? 'first']!;
        },
        insert: () => Promise.reject(new Error('no sends here')),
        patch: () => Promise.reject(new Error('no sends here')),
        remove: () => Promise.reject(new Error('no sends here')),
      };
      const sync = new GoogleCalendarSync({ store, api, zone: ZONE });
      expect(await sync.pull(cal!)).toBe(4);
      expect(written).toBe(1);
      const parent = await event('g:cal-x:ser1');
      expect(JSON.parse(String(parent?.exdates))).toEqual([key9(2)]);
      expect(await event(`g:cal-x:${moved.id}`)).toMatchObject({
        title: 'Планёрка позже',
        recurring_parent_id: 'g:cal-x:ser1',
        original_start: key9(2),
        rrule: null,
      });
      expect((await store.calendar(cal!.id))?.sync_token).toBe('token-1');
    });

    /** A Google calendar in the store and a sync whose listing answers the given pages. */
    async function scripted(
      pages: Record<string, EventsPage>,
      onList?: (page: string) => Promise<void>,
      syncToken: string | null = null,
    ) {
      const log: string[] = [];
      // The real host, with the order of the commands sent to it written down.
      const logged = new DatabaseClient((cmd, args) => {
        log.push(cmd);
        return invoke(cmd, args);
      });
      const store = new GcalStore(logged);
      await store.saveCalendarList(
        [{ googleId: 'cal-x', name: 'X', color: null, primary: true }],
        new Date().toISOString(),
      );
      let [cal] = await store.googleCalendars();
      if (syncToken) {
        await store.setSyncToken(cal!.id, syncToken);
        [cal] = await store.googleCalendars();
      }
      const api: CalendarApi = {
        calendarList: () => Promise.resolve([]),
        listEvents: async (_id, _from, page) => {
          await onList?.(page ?? 'first');
          return pages[page ?? 'first']!;
        },
        insert: () => Promise.reject(new Error('no sends here')),
        patch: () => Promise.reject(new Error('no sends here')),
        remove: () => Promise.reject(new Error('no sends here')),
      };
      log.length = 0;
      return { store, cal: cal!, log, sync: new GoogleCalendarSync({ store, api, zone: ZONE }) };
    }

    it.each<{
      name: string;
      token: string | null;
      pages: (ids: { ser: GoogleEvent; lunch: GoogleEvent }) => GoogleEvent[][];
      want: (ids: { ser: GoogleEvent; lunch: GoogleEvent }) => Promise<void>;
    }>([
      {
        name: 'a series on one page, a changed and a cancelled occurrence of it on the next two',
        token: null,
        pages: ({ ser, lunch }) => [
          [ser, lunch],
          [override(ser, 2)],
          [{ ...override(ser, 3), status: 'cancelled' }],
        ],
        want: async ({ ser }) => {
          const parent = await event(`g:cal-x:${ser.id}`);
          expect(JSON.parse(String(parent?.exdates))).toEqual([key9(2), key9(3)]);
          expect(await event(`g:cal-x:${override(ser, 2).id}`)).toMatchObject({
            recurring_parent_id: `g:cal-x:${ser.id}`,
            original_start: key9(2),
            deleted_at: null,
          });
          expect(await event(`g:cal-x:${override(ser, 3).id}`)).toBeUndefined();
        },
      },
      {
        name: 'an incremental listing that changes a series again and deletes an event it made',
        token: 'token-0',
        pages: ({ ser, lunch }) => [
          [ser, override(ser, 2), lunch],
          [
            { ...ser, etag: '"s2"', summary: 'Планёрка в новой комнате' },
            { id: lunch.id, status: 'cancelled' },
          ],
          [{ id: 'late', etag: '"x"', summary: 'Ужин', ...at9(4) }],
        ],
        want: async ({ ser, lunch }) => {
          // The series keeps its changed occurrence out of its own dates.
          const parent = await rows(
            'SELECT title, etag, exdates FROM calendar_events WHERE google_id = ?',
            [ser.id],
          );
          expect(parent).toEqual([
            { title: 'Планёрка в новой комнате', etag: '"s2"', exdates: JSON.stringify([key9(2)]) },
          ]);
          expect((await event(`g:cal-x:${lunch.id}`))?.deleted_at).not.toBeNull();
          expect(await event('g:cal-x:late')).toBeDefined();
        },
      },
    ])(
      'each page is read before the previous one is written, and sees it: $name',
      async ({ token, pages, want }) => {
        const ser: GoogleEvent = {
          id: 'ser1',
          etag: '"s1"',
          summary: 'Планёрка',
          ...at9(1),
          recurrence: ['RRULE:FREQ=DAILY;COUNT=5'],
        };
        const lunch: GoogleEvent = { id: 'lunch', etag: '"l1"', summary: 'Обед', ...at9(2) };
        const items = pages({ ser, lunch });
        const listing: Record<string, EventsPage> = {};
        items.forEach((page, i) => {
          const last = i === items.length - 1;
          listing[i === 0 ? 'first' : `p${i}`] = {
            items: page,
            ...(last ? { nextSyncToken: 'token-1' } : { nextPageToken: `p${i + 1}` }),
          };
        });
        const { store, cal, log, sync } = await scripted(listing, undefined, token);
        await sync.pull(cal);
        const sent = [...log];
        await want({ ser, lunch });
        expect((await store.calendar(cal.id))?.sync_token).toBe('token-1');
        // Reads of a page (R), writes (W), then the token: page 2's reads go before page 1's
        // write, page 3's before page 2's, and the last two writes follow one another.
        const runs = sent
          .map((c) => (c === 'db_query' ? 'R' : c === 'db_batch' ? 'W' : 'X'))
          .filter((c, i, all) => c !== all[i - 1])
          .join('');
        expect(runs).toBe('RWRWX');
      },
    );

    it('a page whose write fails ends the run: nothing after it is written, the token stays', async () => {
      const ser: GoogleEvent = {
        id: 'ser1',
        etag: '"s1"',
        summary: 'Планёрка',
        ...at9(1),
        recurrence: ['RRULE:FREQ=DAILY;COUNT=5'],
      };
      const pages: Record<string, EventsPage> = {
        first: { items: [ser], nextPageToken: 'p2' },
        p2: { items: [override(ser, 2)], nextPageToken: 'p3' },
        p3: {
          items: [{ id: 'late', etag: '"x"', summary: 'Ужин', ...at9(4) }],
          nextSyncToken: 't',
        },
      };
      // Page 2 is read, then its series goes away (as another device's sync might remove it),
      // so the batch of page 2 refers to a row that no longer exists and the host refuses it.
      const { store, cal, sync } = await scripted(
        pages,
        async (page) => {
          if (page !== 'p3') return;
          await db.batch([{ sql: "DELETE FROM calendar_events WHERE id = 'g:cal-x:ser1'" }]);
        },
        'token-0',
      );
      await expect(sync.pull(cal)).rejects.toThrow(/FOREIGN KEY/i);
      // Page 1 was written (its series then removed); neither page 2 nor page 3 is there.
      expect(await rows('SELECT id FROM calendar_events')).toEqual([]);
      expect((await store.calendar(cal.id))?.sync_token).toBe('token-0');
    });

    it('local changes are pushed: edits, a new event, a deletion, and series edits by instance', async () => {
      const g = await connected();
      const a = await g.seed({ summary: 'A', ...at9(2) });
      const c = await g.seed({ summary: 'C', ...at9(4) });
      const s = await g.seed({ summary: 'S', ...at9(1), recurrence: ['RRULE:FREQ=DAILY;COUNT=5'] });
      await g.svc.syncNow();
      await db.execute(
        "INSERT INTO goals (id, level, title, area, created_at, updated_at) VALUES ('goal-secret', 'year', 'Тайная цель', 'personal', ?, ?)",
        [new Date().toISOString(), new Date().toISOString()],
      );

      const aLocal = await repo.getEvent(g.rowId(a));
      const [aOcc] = await repo
        .occurrences(today, today + 10 * DAY, [aLocal.calendar_id])
        .then((os) => os.filter((o) => o.event.id === aLocal.id));
      await repo.updateOccurrence(
        aOcc!,
        { title: 'A локально', goal_id: 'goal-secret', goal_weight: 2 },
        'all',
      );
      const fresh = await repo.createEvent({
        calendar_id: `gc:${g.primary}`,
        title: 'Новое',
        start_utc: `${day(6)}T07:00:00.000Z`,
        tz: ZONE,
        reminders: [1, 2, 3, 4, 5, 6, 7],
      });
      await repo.deleteSeries({ id: g.rowId(c) });
      const sOccs = (await repo.occurrences(today, today + 10 * DAY)).filter(
        (o) => o.event.id === g.rowId(s),
      );
      await repo.updateOccurrence(sOccs[1]!, { title: 'S один раз' }, 'this');
      await repo.deleteOccurrence(sOccs[2]!, 'this');

      const result = await g.svc.syncNow();
      expect(result?.errors).toEqual([]);
      expect(result?.pushed).toBe(5);

      const state = await googleState(server, g.sub);
      const events = state.events[g.primary] ?? [];
      const byId = (id: string) => events.find((e) => e.id === id);
      expect(byId(a.id)).toMatchObject({ summary: 'A локально', status: 'confirmed' });
      expect(JSON.stringify(events)).not.toContain('goal-secret');
      expect(byId(c.id)?.status).toBe('cancelled');
      const made = await repo.getEvent(fresh.id);
      expect(made.google_id).toBeTruthy();
      expect(made.gsync_dirty).toBe(false);
      expect(byId(made.google_id ?? '')).toMatchObject({
        summary: 'Новое',
        start: { dateTime: `${day(6)}T07:00:00.000Z`, timeZone: ZONE },
        end: { dateTime: `${day(6)}T08:00:00.000Z`, timeZone: ZONE },
      });
      expect(
        (byId(made.google_id ?? '')?.reminders?.overrides ?? []).map((o) => o.minutes),
      ).toEqual([1, 2, 3, 4, 5]);
      expect(byId(`${s.id}_${basicKey(key9(2))}`)).toMatchObject({
        summary: 'S один раз',
        recurringEventId: s.id,
      });
      expect(byId(s.id)?.recurrence).toEqual([
        'RRULE:FREQ=DAILY;COUNT=5',
        `EXDATE:${basicKey(key9(3))}`,
      ]);
      const dirty = await rows('SELECT id FROM calendar_events WHERE gsync_dirty = 1');
      expect(dirty).toEqual([]);

      // What went out comes back with the same etags: nothing changes here.
      expect(await g.svc.syncNow()).toEqual({ pulled: 0, pushed: 0, errors: [] });
    });

    it('a series split at an occurrence and a move to another calendar go out as Google expects', async () => {
      const g = await connected();
      const until = `${basicKey(day(10))}T060000Z`;
      const t = await g.seed({
        summary: 'T',
        ...at9(1),
        recurrence: [`RRULE:FREQ=DAILY;UNTIL=${until}`],
      });
      const late = `${t.id}_${basicKey(key9(6))}`;
      await googleApi(
        server,
        g.grant,
        'PATCH',
        `/calendars/${encodeURIComponent(g.primary)}/events/${late}`,
        { summary: 'T позже' },
      );
      const a = await g.seed({ summary: 'A', ...at9(2) });
      await g.svc.setEnabled(`gc:${g.work}`, true);
      expect(await event(`g:${g.primary}:${late}`)).toBeTruthy();

      const occs = (await repo.occurrences(today, today + 12 * DAY)).filter(
        (o) => o.event.id === g.rowId(t),
      );
      await repo.updateOccurrence(
        occs.find((o) => o.key === key9(4))!,
        { title: 'T2' },
        'following',
      );
      expect(
        await repo.moveCalendar(await repo.getEvent(g.rowId(a)), { calendar_id: `gc:${g.work}` }),
      ).toBe(true);
      const result = await g.svc.syncNow();
      expect(result?.errors).toEqual([]);

      const state = await googleState(server, g.sub);
      const primary = state.events[g.primary] ?? [];
      // The old series ends just before 09:00 Moscow on day 4, as an instant in UTC.
      expect(primary.find((e) => e.id === t.id)?.recurrence?.[0]).toBe(
        `RRULE:FREQ=DAILY;UNTIL=${basicKey(day(4))}T055959Z`,
      );
      const next = primary.filter((e) => e.summary === 'T2' && e.status === 'confirmed');
      expect(next).toHaveLength(1);
      expect(next[0]?.start?.dateTime).toBe(key9(4));
      expect(next[0]?.recurrence?.[0]).toBe(`RRULE:FREQ=DAILY;UNTIL=${until}`);
      expect(primary.find((e) => e.id === a.id)?.status).toBe('cancelled');
      const moved = (state.events[g.work] ?? []).filter((e) => e.summary === 'A');
      expect(moved).toHaveLength(1);
      expect(await rows('SELECT id FROM calendar_events WHERE gsync_dirty = 1')).toEqual([]);
      expect(await g.svc.syncNow()).toEqual({ pulled: 0, pushed: 0, errors: [] });
    });

    it('the later edit wins a conflict; a remote edit brings back a deletion already sent', async () => {
      const g = await connected();
      const x = await g.seed({ summary: 'X', ...at9(2) });
      const y = await g.seed({ summary: 'Y', ...at9(3) });
      const z = await g.seed({ summary: 'Z', ...at9(4) });
      await g.svc.syncNow();
      const edit = async (id: string, title: string) => {
        const e = await repo.getEvent(id);
        const [o] = (await repo.occurrences(today, today + 10 * DAY)).filter(
          (o) => o.event.id === e.id,
        );
        await repo.updateOccurrence(o!, { title }, 'all');
      };

      await inGoogle(server, g.sub, {
        calendar_id: g.primary,
        id: x.id,
        event: { summary: 'X в Google' },
      });
      await sleep(20);
      await edit(g.rowId(x), 'X здесь');
      await edit(g.rowId(y), 'Y здесь');
      await sleep(20);
      await inGoogle(server, g.sub, {
        calendar_id: g.primary,
        id: y.id,
        event: { summary: 'Y в Google' },
      });
      await repo.deleteSeries({ id: g.rowId(z) });

      const first = await g.svc.syncNow();
      expect(first).toMatchObject({ pulled: 1, pushed: 2, errors: [] });
      expect(await event(g.rowId(x))).toMatchObject({ title: 'X здесь', gsync_dirty: 0 });
      expect((await g.googleEvent(x.id))?.summary).toBe('X здесь');
      expect(await event(g.rowId(y))).toMatchObject({ title: 'Y в Google', gsync_dirty: 0 });
      expect((await g.googleEvent(y.id))?.summary).toBe('Y в Google');
      expect((await g.googleEvent(z.id))?.status).toBe('cancelled');

      await inGoogle(server, g.sub, {
        calendar_id: g.primary,
        id: z.id,
        event: { status: 'confirmed', summary: 'Z снова' },
      });
      await g.svc.syncNow();
      expect(await event(g.rowId(z))).toMatchObject({
        title: 'Z снова',
        deleted_at: null,
        gsync_dirty: 0,
      });
    });

    it('an edit of an event deleted in Google meanwhile makes it anew there', async () => {
      const g = await connected();
      const a = await g.seed({ summary: 'A', ...at9(2) });
      await g.svc.syncNow();
      await inGoogle(server, g.sub, { calendar_id: g.primary, id: a.id, delete: true });
      await sleep(20);
      const local = await repo.getEvent(g.rowId(a));
      const [o] = (await repo.occurrences(today, today + 10 * DAY)).filter(
        (x) => x.event.id === local.id,
      );
      await repo.updateOccurrence(o!, { title: 'A жив' }, 'all');

      expect(await g.svc.syncNow()).toMatchObject({ pulled: 0, pushed: 1, errors: [] });
      const row = await event(local.id);
      expect(row).toMatchObject({ title: 'A жив', deleted_at: null, gsync_dirty: 0 });
      expect(row?.google_id).not.toBe(a.id);
      expect((await g.googleEvent(String(row?.google_id)))?.summary).toBe('A жив');
      expect(await g.svc.syncNow()).toEqual({ pulled: 0, pushed: 0, errors: [] });
    });

    it('a push refused with 500 keeps the event dirty with its error and goes out next time', async () => {
      const g = await connected();
      const a = await g.seed({ summary: 'A', ...at9(2) });
      await g.svc.syncNow();
      const local = await repo.getEvent(g.rowId(a));
      const [o] = (await repo.occurrences(today, today + 10 * DAY)).filter(
        (x) => x.event.id === local.id,
      );
      await repo.updateOccurrence(o!, { title: 'A новое' }, 'all');
      await control(server, '/__test/faults', {
        path: `/google/calendar/v3/calendars/${encodeURIComponent(g.primary)}/events/${a.id}`,
        status: 500,
      });

      g.invalidated.length = 0;
      expect(await g.svc.syncNow()).toEqual({
        pulled: 0,
        pushed: 0,
        errors: ['A новое: HTTP 500'],
      });
      // Nothing moved, but the event now carries its error: the calendar's queries reload.
      expect(g.invalidated).toEqual(['calendar', 'gcal']);
      expect(await event(local.id)).toMatchObject({ gsync_dirty: 1, gsync_error: 'HTTP 500' });
      expect(g.svc.getStatus().lastResult?.errors).toEqual(['A новое: HTTP 500']);
      expect((await g.googleEvent(a.id))?.summary).toBe('A');

      expect(await g.svc.syncNow()).toEqual({ pulled: 0, pushed: 1, errors: [] });
      expect(await event(local.id)).toMatchObject({ gsync_dirty: 0, gsync_error: null });
      expect((await g.googleEvent(a.id))?.summary).toBe('A новое');
    });

    it('a 401 drops the token and runs once more; a revoked grant disconnects', async () => {
      const g = await connected();
      await g.seed({ summary: 'A', ...at9(2) });
      await control(server, '/__test/google/expire-access');
      const before = g.grant.tokenCalls;
      expect((await g.svc.syncNow())?.pulled).toBe(1);
      expect(g.grant.tokenCalls).toBe(before + 1);
      // The fresh token is cached: the next run asks the host for nothing.
      await g.svc.syncNow();
      expect(g.grant.tokenCalls).toBe(before + 1);

      await control(server, '/__test/google/revoke', { sub: g.sub });
      await expect(g.svc.syncNow()).rejects.toThrow(/^revoked/);
      expect(g.svc.getStatus()).toMatchObject({ connected: false, revoked: true, syncing: false });
      expect(g.svc.getStatus().lastError).toMatch(/^revoked/);
      expect(await new SettingsRepository(db).get('gcal.connected')).toBe(false);
      expect(await g.svc.syncNow()).toBeNull();
    });

    it('the calendar list refreshes names and colours and adds new writable calendars, switched off', async () => {
      const g = await connected();
      await control(server, '/__test/google/calendars', {
        sub: g.sub,
        id: g.work,
        summaryOverride: 'Работа (моя)',
        backgroundColor: '#123456',
      });
      await control(server, '/__test/google/calendars', {
        sub: g.sub,
        id: 'shared@group.calendar.local',
        summary: 'Общий',
        accessRole: 'writer',
      });
      await control(server, '/__test/google/calendars', {
        sub: g.sub,
        id: 'readonly@group.calendar.local',
        summary: 'Чужой',
        accessRole: 'reader',
      });
      await g.svc.syncNow();
      expect(
        await rows(
          'SELECT id, name, color, visible, sync_enabled, google_primary FROM calendars ORDER BY google_primary DESC, name',
        ),
      ).toEqual([
        {
          id: `gc:${g.primary}`,
          name: g.primary,
          color: '#9fe1e7',
          visible: 1,
          sync_enabled: 1,
          google_primary: 1,
        },
        {
          id: 'gc:shared@group.calendar.local',
          name: 'Общий',
          color: '#4986e7',
          visible: 0,
          sync_enabled: 0,
          google_primary: 0,
        },
        {
          id: `gc:${g.work}`,
          name: 'Работа (моя)',
          color: '#123456',
          visible: 0,
          sync_enabled: 0,
          google_primary: 0,
        },
      ]);
      expect((await g.svc.googleCalendars()).map((c) => c.id)).toEqual([
        `gc:${g.primary}`,
        'gc:shared@group.calendar.local',
        `gc:${g.work}`,
      ]);
      expect(await g.svc.lastSynced()).toBeTruthy();
    });

    it('a pulled copy is dropped when the event created here arrives linked to it', async () => {
      const g = await connected();
      const x = await g.seed({ summary: 'X', ...at9(2) });
      await g.svc.syncNow();
      const now = new Date().toISOString();
      await db.execute(
        'INSERT INTO calendar_events (id, calendar_id, title, start_utc, google_id, etag, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
        [
          'local-x',
          `gc:${g.primary}`,
          'X',
          `${day(2)}T06:00:00.000Z`,
          x.id,
          x.etag ?? null,
          now,
          now,
        ],
      );
      await g.svc.syncNow();
      expect(await event(g.rowId(x))).toBeUndefined();
      expect(await event('local-x')).toMatchObject({ google_id: x.id, deleted_at: null });
    });

    it('the per-calendar switch shows and syncs a calendar; off and on again lists it anew without copies', async () => {
      const g = await connected();
      await g.seed({ summary: 'Работа 1', ...at9(2) }, g.work);
      await g.svc.syncNow();
      expect(
        await rows('SELECT id FROM calendar_events WHERE calendar_id = ?', [`gc:${g.work}`]),
      ).toEqual([]);

      await g.svc.setEnabled(`gc:${g.work}`, true);
      const work = await rows('SELECT visible, sync_enabled FROM calendars WHERE id = ?', [
        `gc:${g.work}`,
      ]);
      expect(work[0]).toEqual({ visible: 1, sync_enabled: 1 });
      expect(
        await rows('SELECT title FROM calendar_events WHERE calendar_id = ?', [`gc:${g.work}`]),
      ).toEqual([{ title: 'Работа 1' }]);

      await g.svc.setEnabled(`gc:${g.work}`, false);
      expect(
        (await rows('SELECT visible FROM calendars WHERE id = ?', [`gc:${g.work}`]))[0]?.visible,
      ).toBe(0);
      g.lists.length = 0;
      await g.svc.setEnabled(`gc:${g.work}`, true);
      expect(
        g.lists.filter((l) => l.calendarId === g.work).map((l) => 'timeMin' in l.from),
      ).toEqual([true]);
      expect(
        await rows('SELECT id FROM calendar_events WHERE calendar_id = ?', [`gc:${g.work}`]),
      ).toHaveLength(1);

      // Deleted in Google: it stays here with its events, and the other calendars still sync.
      await control(server, '/__test/google/calendars', { sub: g.sub, id: g.work, deleted: true });
      await g.seed({ summary: 'Личное', ...at9(3) });
      expect(await g.svc.syncNow()).toMatchObject({ pulled: 1, errors: [] });
      expect(g.svc.getStatus().lastError).toBeNull();
      expect(
        await rows('SELECT id FROM calendar_events WHERE calendar_id = ?', [`gc:${g.work}`]),
      ).toHaveLength(1);
    });

    it('disconnecting keeps the events as local ones that are never sent again and stops the job', async () => {
      const g = await connected();
      const a = await g.seed({ summary: 'A', ...at9(2) });
      await g.svc.syncNow();
      let onWrite: (() => Promise<void>) | null = null;
      let onFocus: (() => void) | null = null;
      const stop = g.svc.start({
        onWrite: (run) => ((onWrite = run), () => undefined),
        onFocus: (run) => ((onFocus = run), () => undefined),
        intervalMs: 3_600_000,
      });
      await sleep(200);

      await g.svc.disconnect();
      expect(g.grant.refreshToken).toBeNull();
      expect(await new SettingsRepository(db).get('gcal.connected')).toBe(false);
      expect(g.svc.getStatus().connected).toBe(false);
      const local = await event(g.rowId(a));
      expect(local).toMatchObject({
        google_id: null,
        etag: null,
        gsync_dirty: 0,
        deleted_at: null,
      });
      expect(
        await rows('SELECT source, google_id, sync_enabled, sync_token FROM calendars'),
      ).toEqual([
        { source: 'local', google_id: null, sync_enabled: 0, sync_token: null },
        { source: 'local', google_id: null, sync_enabled: 0, sync_token: null },
      ]);

      const e = await repo.getEvent(g.rowId(a));
      const [o] = (await repo.occurrences(today, today + 10 * DAY)).filter(
        (x) => x.event.id === e.id,
      );
      await repo.updateOccurrence(o!, { title: 'A после' }, 'all');
      const calls = g.calls();
      await (onWrite as (() => Promise<void>) | null)?.();
      (onFocus as (() => void) | null)?.();
      expect(await g.svc.syncNow()).toBeNull();
      stop();
      expect(g.calls()).toBe(calls);
      expect((await g.googleEvent(a.id))?.summary).toBe('A');
    });

    it('runs at start, on focus and after writes, one at a time', async () => {
      const g = await connected();
      await g.seed({ summary: 'A', ...at9(2) });
      let onWrite: (() => Promise<void>) | null = null;
      let onFocus: (() => void) | null = null;
      // Every run ends by refreshing the "gcal" queries.
      const runs = () => g.invalidated.filter((d) => d === 'gcal').length;
      const base = runs();
      const stop = g.svc.start({
        onWrite: (run) => ((onWrite = run), () => undefined),
        onFocus: (run) => ((onFocus = run), () => undefined),
        intervalMs: 3_600_000,
      });
      await expect.poll(runs).toBe(base + 1);
      expect(
        await event(
          `g:${g.primary}:${(await googleState(server, g.sub)).events[g.primary]?.[0]?.id}`,
        ),
      ).toBeTruthy();
      (onFocus as unknown as () => void)();
      await expect.poll(runs).toBe(base + 2);
      await (onWrite as unknown as () => Promise<void>)();
      await expect.poll(runs).toBe(base + 3);
      // A trigger during a run joins it.
      const [r1, r2] = [g.svc.syncNow(), g.svc.syncNow()];
      expect(r1).toBe(r2);
      await r1;
      expect(runs()).toBe(base + 4);
      stop();
    });
  },
);
