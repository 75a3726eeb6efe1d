// One full run of the two-way Google Calendar sync: the calendar list, then per switched-on
// calendar a pull (full or incremental) and a push of its dirty events.

import type { Calendar, CalendarEvent } from '@core/calendar';
import {
  clipError,
  firstPullFrom,
  googleBody,
  googleEventRowId,
  instanceId,
  localChangeWins,
  occurrenceKey,
  remoteFields,
  type GoogleEvent,
} from '@core/gcal';
import type { GcalPageView, GcalStore, GoogleCalendarEntry } from '../../data/gcal-store';

/** Where pulled items are read and written: the store itself, or a page applied in memory. */
export type RemoteView = Pick<
  GcalStore,
  | 'byGoogleId'
  | 'event'
  | 'liveOverrides'
  | 'writeRemote'
  | 'createRemote'
  | 'silentDelete'
  | 'setExdates'
>;
import { isGoogleStatus, type CalendarApi, type EventsPage, type ListFrom } from './calendar-api';

export interface SyncTotals {
  pulled: number;
  pushed: number;
  /** "title: message" of each event that could not be sent. */
  errors: string[];
}

export interface GoogleCalendarSyncOptions {
  store: GcalStore;
  api: CalendarApi;
  /** The effective time zone: the zone of timed events that have none. */
  zone: string;
  now?: () => number;
}

/** Events per page Google is asked for; also the size of a later pass over waiting overrides. */
const PAGE_SIZE = 250;

export class GoogleCalendarSync {
  constructor(private readonly opts: GoogleCalendarSyncOptions) {}

  private get store(): GcalStore {
    return this.opts.store;
  }

  private get api(): CalendarApi {
    return this.opts.api;
  }

  private nowMs(): number {
    return this.opts.now?.() ?? Date.now();
  }

  private nowIso(): string {
    return new Date(this.nowMs()).toISOString();
  }

  googleCalendars(): Promise<Calendar[]> {
    return this.store.googleCalendars();
  }

  dedupe(): Promise<void> {
    return this.store.dedupe();
  }

  /**
   * Writable Google calendars become local calendars; names and colours are refreshed.
   * Returns the Google ids of the calendars Google still offers for writing.
   */
  async syncCalendarList(): Promise<Set<string>> {
    const entries: GoogleCalendarEntry[] = (await this.api.calendarList())
      .filter((c) => !c.deleted && (c.accessRole === 'owner' || c.accessRole === 'writer'))
      .map((c) => ({
        googleId: c.id,
        name: c.summaryOverride || c.summary || c.id,
        color: c.backgroundColor ?? null,
        primary: c.primary === true,
      }));
    await this.store.saveCalendarList(entries, this.nowIso());
    return new Set(entries.map((e) => e.googleId));
  }

  async syncAll(): Promise<SyncTotals> {
    await this.dedupe();
    const offered = await this.syncCalendarList();
    const totals: SyncTotals = { pulled: 0, pushed: 0, errors: [] };
    for (const cal of await this.googleCalendars()) {
      if (!cal.sync_enabled || !cal.google_id) continue;
      // A calendar deleted in Google (or no longer writable) stays here as it is; listing it
      // would only fail the run for every other calendar.
      if (!offered.has(cal.google_id)) continue;
      totals.pulled += await this.pull(cal);
      const pushed = await this.push(cal);
      totals.pushed += pushed.pushed;
      totals.errors.push(...pushed.errors);
      await this.store.setSyncedAt(cal.id, this.nowIso());
    }
    return totals;
  }

  byGoogleId(googleId: string): Promise<CalendarEvent | null> {
    return this.store.byGoogleId(googleId);
  }

  liveOverrides(parentId: string): Promise<CalendarEvent[]> {
    return this.store.liveOverrides(parentId);
  }

  // --- pull --------------------------------------------------------------------------------

  /**
   * Pulls one calendar page by page, each page read and written in one go, so memory holds about
   * a page; returns how many items changed something here.
   *
   * A page is mapped while the previous one is being written: its rows are read before that
   * write is sent (the host runs commands in the order sent) and completed with what the
   * previous page changed. One write is out at a time; a failed write ends the run before any
   * later write and before the sync token is stored.
   */
  async pull(cal: Calendar): Promise<number> {
    const googleId = cal.google_id ?? '';
    const full: ListFrom = { timeMin: firstPullFrom(this.nowMs()) };
    let from: ListFrom = cal.sync_token ? { syncToken: cal.sync_token } : full;
    let pageToken: string | undefined;
    let syncToken: string | null = null;
    let changed = 0;
    // Overrides whose series has not arrived yet: applied after the last page.
    let waiting: GoogleEvent[] = [];
    // The next page is asked for while this one is applied: in memory are at most the page
    // being written, this one and the next.
    let next: Promise<EventsPage> | null = null;
    // The page mapped but not yet written, and the write still out.
    let mapped: GcalPageView | null = null;
    let writing: Promise<void> | null = null;

    // Sends the page's reads, then the previous page's write; the reads see the store without
    // that write and take its rows from the previous view instead.
    const begin = async (items: readonly GoogleEvent[]) => {
      const viewRead = items.length > 0 ? this.pageView(items, mapped?.changedRows() ?? []) : null;
      viewRead?.catch(() => undefined);
      if (mapped) await write(mapped);
      mapped = null;
      return { viewRead };
    };
    // Maps the page while the previous one is being written.
    const finish = async (
      viewRead: Promise<GcalPageView> | null,
      items: readonly GoogleEvent[],
      wait: GoogleEvent[] | null,
    ) => {
      if (!viewRead) return;
      mapped = await viewRead;
      changed += await this.mapPage(cal, items, mapped, wait);
    };
    const write = async (view: GcalPageView) => {
      if (writing) await writing;
      writing = this.store.flush(view);
      writing.catch(() => undefined);
    };
    const written = (): Promise<void> => writing ?? Promise.resolve();

    try {
      for (;;) {
        let page: EventsPage;
        try {
          page = await (next ?? this.api.listEvents(googleId, from, pageToken));
        } catch (e) {
          next = null;
          // The token expired in Google (also between pages): list from scratch.
          if (!('syncToken' in from) || !isGoogleStatus(e, 410)) throw e;
          from = full;
          pageToken = undefined;
          syncToken = null;
          waiting = [];
          continue;
        }
        if (page.nextSyncToken) syncToken = page.nextSyncToken;
        pageToken = page.nextPageToken;
        const items = page.items ?? [];
        const { viewRead } = await begin(items);
        // Asked for once the page before is on its way to the store, never further ahead.
        next = pageToken ? this.api.listEvents(googleId, from, pageToken) : null;
        // Its failure is met when it is awaited, or not at all when this page fails to apply.
        next?.catch(() => undefined);
        await finish(viewRead, items, waiting);
        if (!next) break;
      }
      for (let i = 0; i < waiting.length; i += PAGE_SIZE) {
        const items = waiting.slice(i, i + PAGE_SIZE);
        await finish((await begin(items)).viewRead, items, null);
      }
      await begin([]);
      await written();
    } catch (e) {
      // Nothing of this run is still being written when the failure reaches the caller.
      await written().catch(() => undefined);
      throw e;
    }
    if (syncToken) await this.store.setSyncToken(cal.id, syncToken);
    return changed;
  }

  private pageView(
    items: readonly GoogleEvent[],
    carried: readonly CalendarEvent[],
  ): Promise<GcalPageView> {
    const ids = items.map((i) => i.id);
    for (const i of items) if (i.recurringEventId) ids.push(i.recurringEventId);
    return this.store.pageView(ids, carried);
  }

  /**
   * Applies a page to its view: series and single events before overrides. An override whose
   * series is not known yet goes to `waiting` (when given) for a later pass.
   */
  private async mapPage(
    cal: Calendar,
    items: readonly GoogleEvent[],
    view: GcalPageView,
    waiting: GoogleEvent[] | null,
  ): Promise<number> {
    let changed = 0;
    for (const item of items) {
      if (!item.recurringEventId && (await this.applyRemote(cal, item, view))) changed += 1;
    }
    for (const item of items) {
      if (!item.recurringEventId) continue;
      if (waiting && !(await view.byGoogleId(item.recurringEventId))) {
        waiting.push(item);
        continue;
      }
      if (await this.applyRemote(cal, item, view)) changed += 1;
    }
    return changed;
  }

  /** Applies one Google item; true when it changed something. */
  async applyRemote(
    cal: Calendar,
    item: GoogleEvent,
    view: RemoteView = this.store,
  ): Promise<boolean> {
    const calGoogleId = cal.google_id ?? '';
    const now = this.nowIso();
    const local = await view.byGoogleId(item.id);
    if (localChangeWins(local, item.updated)) return false;

    const isOverride = !!item.recurringEventId;
    const parent = isOverride ? await view.byGoogleId(item.recurringEventId ?? '') : null;
    const key = isOverride ? occurrenceKey(item.originalStartTime) : null;
    const overrideOf = async (p: CalendarEvent, k: string) =>
      local ?? (await view.liveOverrides(p.id)).find((o) => o.original_start === k) ?? null;

    if (item.status === 'cancelled') {
      if (isOverride) {
        if (!parent || !key) return false;
        await this.addParentExdate(parent, key, view);
        const target = await overrideOf(parent, key);
        if (target && !target.deleted_at) await view.silentDelete([target.id], now);
        return true;
      }
      if (!local || local.deleted_at) return false;
      const overrides = await view.liveOverrides(local.id);
      await view.silentDelete([local.id, ...overrides.map((o) => o.id)], now);
      return true;
    }

    if (local && !local.deleted_at && item.etag && local.etag === item.etag) return false;
    const fields = remoteFields(item);
    if (!fields) return false;
    const link = { calendarId: cal.id, googleId: item.id, etag: item.etag ?? null };

    if (isOverride) {
      if (!parent || !key) return false;
      const single = { ...fields, rrule: null, exdates: [] };
      const target = await overrideOf(parent, key);
      if (target) {
        await view.writeRemote(target.id, single, link, now);
      } else {
        await view.createRemote(
          {
            id: googleEventRowId(calGoogleId, item.id),
            calendarId: cal.id,
            googleId: item.id,
            etag: link.etag,
            fields: single,
            parentId: parent.id,
            originalStart: key,
            goalId: parent.goal_id,
            goalWeight: parent.goal_weight,
          },
          now,
        );
      }
      await this.addParentExdate(parent, key, view);
      return true;
    }

    if (local) {
      const kept = (await view.liveOverrides(local.id))
        .map((o) => o.original_start)
        .filter((k): k is string => !!k);
      const exdates = [...new Set([...fields.exdates, ...kept])];
      await view.writeRemote(local.id, { ...fields, exdates }, link, now);
      return true;
    }
    await view.createRemote(
      {
        id: googleEventRowId(calGoogleId, item.id),
        calendarId: cal.id,
        googleId: item.id,
        etag: link.etag,
        fields,
      },
      now,
    );
    return true;
  }

  writeRemote(
    id: string,
    fields: Parameters<GcalStore['writeRemote']>[1],
    link: Parameters<GcalStore['writeRemote']>[2],
  ): Promise<void> {
    return this.store.writeRemote(id, fields, link, this.nowIso());
  }

  silentDelete(ids: readonly string[]): Promise<void> {
    return this.store.silentDelete(ids, this.nowIso());
  }

  async addParentExdate(
    parent: CalendarEvent,
    key: string,
    view: RemoteView = this.store,
  ): Promise<void> {
    const fresh = (await view.event(parent.id)) ?? parent;
    if (fresh.exdates.includes(key)) return;
    await view.setExdates(parent.id, [...fresh.exdates, key]);
  }

  // --- push --------------------------------------------------------------------------------

  /** Sends the calendar's dirty events. A 401 ends the run; other failures are kept per event. */
  async push(cal: Calendar): Promise<{ pushed: number; errors: string[] }> {
    let pushed = 0;
    const errors: string[] = [];
    for (const event of await this.store.dirtyEvents(cal.id)) {
      try {
        if (await this.pushOne(cal, event)) pushed += 1;
      } catch (e) {
        if (isGoogleStatus(e, 401)) throw e;
        const message = e instanceof Error ? e.message : String(e);
        errors.push(`${event.title}: ${message}`);
        await this.store.markPushError(event.id, clipError(message));
      }
    }
    return { pushed, errors };
  }

  /** Sends one event; true when Google was changed. */
  async pushOne(cal: Calendar, event: CalendarEvent): Promise<boolean> {
    const calGoogleId = cal.google_id ?? '';
    if (event.deleted_at) {
      if (event.google_id) await this.api.remove(calGoogleId, event.google_id);
      await this.markPushed(event, null, null);
      return !!event.google_id;
    }
    if (event.recurring_parent_id) {
      const parent = await this.store.event(event.recurring_parent_id);
      if (!parent?.google_id || !event.original_start) return false;
      const id = event.google_id ?? instanceId(parent.google_id, event.original_start);
      const reply = await this.api.patch(
        calGoogleId,
        id,
        googleBody(event, this.opts.zone, { override: true }),
      );
      await this.markPushed(event, reply.id, reply.etag ?? null);
      return true;
    }
    const keepKeys = (await this.liveOverrides(event.id))
      .map((o) => o.original_start)
      .filter((k): k is string => !!k);
    const body = googleBody(event, this.opts.zone, { keepKeys });
    let reply: GoogleEvent;
    if (event.google_id) {
      try {
        reply = await this.api.patch(calGoogleId, event.google_id, body);
      } catch (e) {
        // Deleted in Google before this edit went out: the edit makes it anew.
        if (!isGoogleStatus(e, 404, 410)) throw e;
        reply = await this.api.insert(calGoogleId, body);
      }
    } else {
      reply = await this.api.insert(calGoogleId, body);
    }
    await this.markPushed(event, reply.id, reply.etag ?? null);
    return true;
  }

  markPushed(event: CalendarEvent, googleId: string | null, etag: string | null): Promise<void> {
    return this.store.markPushed(event, googleId, etag);
  }

  // --- account operations ------------------------------------------------------------------

  detachAll(): Promise<void> {
    return this.store.detachAll(this.nowIso());
  }

  setEnabled(calendarId: string, on: boolean): Promise<void> {
    return this.store.setEnabled(calendarId, on, this.nowIso());
  }
}
