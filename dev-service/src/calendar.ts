import { randomBytes } from 'node:crypto';
import { ApiError, isObject, sendEmpty, sendJson, type Json } from './http.js';
import { SENT, route, type Route } from './router.js';
import type { Ctx, Service } from './service.js';
import type { GcalAccount, GcalCalendar, GcalEvent } from './state.js';
import { SCOPE_CALENDAR_LIST, SCOPE_EVENTS, googleMemory } from './google-oauth.js';

const BASE = '/google/calendar/v3';

/** A failure in Google's own error shape: `{error: {code, message, errors}}`. */
class GoogleError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly reason = '',
  ) {
    super(message);
  }
}

function sendGoogleError(ctx: Ctx, e: GoogleError): void {
  sendJson(ctx.res, e.status, {
    error: {
      code: e.status,
      message: e.message,
      errors: [{ reason: e.reason || 'error', message: e.message }],
    },
  });
}

/** The account's calendars and events, created with a primary, a second and a read-only calendar. */
export function gcalAccount(svc: Service, sub: string): GcalAccount {
  if (!sub) throw new ApiError(404, 'no_google', 'Нет аккаунта Google');
  let acc = svc.state.gcal[sub];
  if (!acc) {
    const email = svc.state.google_identities[sub]?.email ?? `${sub}@gmail.local`;
    acc = {
      calendars: [
        {
          id: email,
          summary: email,
          backgroundColor: '#9fe1e7',
          accessRole: 'owner',
          primary: true,
          deleted: false,
        },
        {
          id: `work-${sub}@group.calendar.local`,
          summary: 'Работа',
          backgroundColor: '#f83a22',
          accessRole: 'owner',
          primary: false,
          deleted: false,
        },
        {
          id: 'ru.russian#holiday@group.v.calendar.google.com',
          summary: 'Праздники России',
          backgroundColor: '#16a765',
          accessRole: 'reader',
          primary: false,
          deleted: false,
        },
      ],
      events: {},
      next_seq: 1,
      tokens_valid_from: 0,
    };
    svc.state.gcal[sub] = acc;
    svc.changed();
  }
  return acc;
}

const newEventId = () => {
  // Google event ids use base32hex: lower-case letters a–v and digits.
  const alphabet = '0123456789abcdefghijklmnopqrstuv';
  return Array.from(randomBytes(26), (b) => alphabet[b % 32]).join('');
};

const publicEvent = (e: GcalEvent): Json => {
  const { seq: _seq, ...rest } = e;
  void _seq;
  return { kind: 'calendar#event', ...rest };
};

function stamp(svc: Service, acc: GcalAccount, e: GcalEvent): void {
  e.seq = acc.next_seq++;
  e.etag = `"${e.seq}${String(svc.opts.now().getTime()).slice(-6)}"`;
  e.updated = svc.nowIso();
  svc.changed();
}

function checkTimes(body: Json): void {
  for (const k of ['start', 'end']) {
    const v = body[k];
    if (v === undefined) continue;
    if (!isObject(v) || (typeof v.date !== 'string' && typeof v.dateTime !== 'string')) {
      throw new GoogleError(400, `Invalid ${k} time.`, 'invalid');
    }
    if (typeof v.dateTime === 'string' && Number.isNaN(Date.parse(v.dateTime))) {
      throw new GoogleError(400, `Invalid ${k} time.`, 'invalid');
    }
  }
}

const EDITABLE = [
  'summary',
  'description',
  'location',
  'start',
  'end',
  'recurrence',
  'reminders',
  'status',
  'colorId',
];

function createEvent(
  svc: Service,
  acc: GcalAccount,
  calId: string,
  body: Json,
  id?: string,
): GcalEvent {
  checkTimes(body);
  if (!isObject(body.start) || !isObject(body.end)) {
    throw new GoogleError(400, 'Missing end time.', 'required');
  }
  const e: GcalEvent = {
    id: id ?? newEventId(),
    seq: 0,
    status: 'confirmed',
    created: svc.nowIso(),
  };
  for (const k of EDITABLE) if (body[k] !== undefined) e[k] = body[k];
  if (e.status !== 'cancelled') e.status = 'confirmed';
  for (const k of ['recurringEventId', 'originalStartTime'])
    if (body[k] !== undefined) e[k] = body[k];
  e.iCalUID = `${e.id}@google.com`;
  (acc.events[calId] ??= []).push(e);
  stamp(svc, acc, e);
  return e;
}

function patchEvent(svc: Service, acc: GcalAccount, e: GcalEvent, body: Json): void {
  checkTimes(body);
  for (const k of EDITABLE) if (body[k] !== undefined) e[k] = body[k];
  stamp(svc, acc, e);
}

/** Splits "<series id>_<YYYYMMDD or YYYYMMDDTHHMMSSZ>" into the series and the original start. */
function parseInstanceId(id: string): { parent: string; original: Json } | null {
  const m = /^(.+)_(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})Z)?$/.exec(id);
  if (!m) return null;
  const [, parent, y, mo, d, hh, mi, ss] = m;
  const date = `${y}-${mo}-${d}`;
  return {
    parent: parent ?? '',
    original: hh ? { dateTime: `${date}T${hh}:${mi}:${ss}.000Z` } : { date },
  };
}

function cancel(svc: Service, acc: GcalAccount, calId: string, e: GcalEvent): void {
  e.status = 'cancelled';
  stamp(svc, acc, e);
  // Cancelling a series cancels its modified instances too.
  for (const o of acc.events[calId] ?? []) {
    if (o.recurringEventId === e.id && o.status !== 'cancelled') {
      o.status = 'cancelled';
      stamp(svc, acc, o);
    }
  }
}

export function gcalAddCalendar(svc: Service, sub: string, b: Json): GcalCalendar {
  const acc = gcalAccount(svc, sub);
  const id = typeof b.id === 'string' && b.id ? b.id : `${newEventId()}@group.calendar.local`;
  let cal = acc.calendars.find((c) => c.id === id);
  if (!cal) {
    cal = {
      id,
      summary: 'Календарь',
      backgroundColor: '#4986e7',
      accessRole: 'owner',
      primary: false,
      deleted: false,
    };
    acc.calendars.push(cal);
  }
  if (typeof b.summary === 'string') cal.summary = b.summary;
  if (typeof b.summaryOverride === 'string') cal.summaryOverride = b.summaryOverride;
  if (typeof b.backgroundColor === 'string') cal.backgroundColor = b.backgroundColor;
  if (b.accessRole === 'owner' || b.accessRole === 'writer' || b.accessRole === 'reader') {
    cal.accessRole = b.accessRole;
  }
  if (typeof b.deleted === 'boolean') cal.deleted = b.deleted;
  svc.changed();
  return cal;
}

/** A change made "in Google" by the user: create, patch or cancel an event. */
export function gcalPutEvent(svc: Service, sub: string, b: Json): Json {
  const acc = gcalAccount(svc, sub);
  const calId =
    typeof b.calendar_id === 'string'
      ? b.calendar_id
      : (acc.calendars.find((c) => c.primary)?.id ?? '');
  const event = isObject(b.event) ? b.event : {};
  try {
    const existing =
      typeof b.id === 'string' ? acc.events[calId]?.find((e) => e.id === b.id) : undefined;
    if (existing) {
      if (b.delete === true) cancel(svc, acc, calId, existing);
      else patchEvent(svc, acc, existing, event);
      return publicEvent(existing);
    }
    return publicEvent(
      createEvent(svc, acc, calId, event, typeof b.id === 'string' ? b.id : undefined),
    );
  } catch (e) {
    if (e instanceof GoogleError) throw new ApiError(e.status, 'invalid', e.message);
    throw e;
  }
}

function authorize(svc: Service, ctx: Ctx, scope: string): GcalAccount {
  const m = /^Bearer (\S+)$/.exec(ctx.req.headers.authorization ?? '');
  const mem = googleMemory(svc);
  const rec = m?.[1] ? mem.accessFor(m[1]) : undefined;
  if (!rec || rec.expires <= svc.opts.now().getTime()) {
    throw new GoogleError(401, 'Request had invalid authentication credentials.', 'authError');
  }
  if (!rec.scope.includes(scope)) {
    throw new GoogleError(
      403,
      'Request had insufficient authentication scopes.',
      'insufficientPermissions',
    );
  }
  return gcalAccount(svc, rec.sub);
}

function calendarOf(acc: GcalAccount, id: string, write: boolean): GcalCalendar {
  const cal = acc.calendars.find((c) => c.id === id && !c.deleted);
  if (!cal) throw new GoogleError(404, 'Not Found', 'notFound');
  if (write && cal.accessRole === 'reader') throw new GoogleError(403, 'Forbidden', 'forbidden');
  return cal;
}

function pageOf<T>(
  items: T[],
  ctx: Ctx,
  def: number,
  max: number,
): { page: T[]; next: string | null } {
  const q = ctx.url.searchParams;
  const size = Math.min(Math.max(Number(q.get('maxResults') ?? def) || def, 1), max);
  const token = q.get('pageToken');
  const offset = token === null ? 0 : Number(/^p(\d+)$/.exec(token)?.[1] ?? NaN);
  if (!Number.isInteger(offset)) throw new GoogleError(400, 'Invalid page token.', 'invalid');
  const page = items.slice(offset, offset + size);
  return { page, next: offset + size < items.length ? `p${offset + size}` : null };
}

/** Whether an event ends at or after the instant (recurring series always count). */
function endsAfter(e: GcalEvent, min: number): boolean {
  if (Array.isArray(e.recurrence) && e.recurrence.length > 0) return true;
  const end = (isObject(e.end) ? e.end : isObject(e.start) ? e.start : {}) as Json;
  const t =
    typeof end.dateTime === 'string'
      ? Date.parse(end.dateTime)
      : typeof end.date === 'string'
        ? Date.parse(`${end.date}T00:00:00Z`)
        : NaN;
  return !(t < min);
}

// The last listing of each account, for the pages that follow its first: every change of an
// event moves `next_seq`, so an unchanged key means the same list, and a calendar of thousands
// of events is not filtered and sorted again for each of its pages.
const listings = new WeakMap<GcalAccount, { key: string; list: GcalEvent[] }>();

function listing(
  acc: GcalAccount,
  calId: string,
  q: URLSearchParams,
  keep: (e: GcalEvent) => boolean,
): GcalEvent[] {
  const key = JSON.stringify([
    calId,
    q.get('syncToken'),
    q.get('timeMin'),
    q.get('showDeleted'),
    acc.next_seq,
    acc.tokens_valid_from,
  ]);
  const known = listings.get(acc);
  if (known?.key === key) return known.list;
  const list = (acc.events[calId] ?? []).filter(keep).sort((a, b) => a.seq - b.seq);
  listings.set(acc, { key, list });
  return list;
}

type Handler = (ctx: Ctx) => unknown;
const g =
  (h: Handler): Handler =>
  async (ctx) => {
    try {
      const out = await h(ctx);
      if (out === undefined) {
        sendEmpty(ctx.res);
        return SENT;
      }
      return out;
    } catch (e) {
      if (e instanceof GoogleError) {
        sendGoogleError(ctx, e);
        return SENT;
      }
      throw e;
    }
  };

const seg = '([^/]+)';

export function calendarRoutes(svc: Service): Route[] {
  const eventsPath = new RegExp(`^${BASE}/calendars/${seg}/events$`);
  const eventPath = new RegExp(`^${BASE}/calendars/${seg}/events/${seg}$`);

  return [
    route(
      'GET',
      new RegExp(`^${BASE}/users/me/calendarList$`),
      g((ctx) => {
        const acc = authorize(svc, ctx, SCOPE_CALENDAR_LIST);
        const q = ctx.url.searchParams;
        const rank = { reader: 0, writer: 1, owner: 2 } as const;
        const min = rank[(q.get('minAccessRole') ?? 'reader') as keyof typeof rank] ?? 0;
        const showDeleted = q.get('showDeleted') === 'true';
        const list = acc.calendars.filter(
          (c) => rank[c.accessRole] >= min && (showDeleted || !c.deleted),
        );
        const { page, next } = pageOf(list, ctx, 100, 250);
        return {
          kind: 'calendar#calendarList',
          items: page.map((c) => ({
            kind: 'calendar#calendarListEntry',
            id: c.id,
            summary: c.summary,
            ...(c.summaryOverride ? { summaryOverride: c.summaryOverride } : {}),
            backgroundColor: c.backgroundColor,
            accessRole: c.accessRole,
            ...(c.primary ? { primary: true } : {}),
            ...(c.deleted ? { deleted: true } : {}),
          })),
          ...(next ? { nextPageToken: next } : {}),
        };
      }),
    ),

    route(
      'GET',
      eventsPath,
      g((ctx) => {
        const acc = authorize(svc, ctx, SCOPE_EVENTS);
        const calId = ctx.params[0] ?? '';
        calendarOf(acc, calId, false);
        const q = ctx.url.searchParams;
        let list: GcalEvent[];
        const syncToken = q.get('syncToken');
        if (syncToken !== null) {
          // As at Google: an incremental listing takes no time or text filters.
          for (const k of ['timeMin', 'timeMax', 'updatedMin', 'q', 'orderBy', 'iCalUID']) {
            if (q.has(k)) {
              throw new GoogleError(
                400,
                `Sync token cannot be used together with ${k}.`,
                'invalidParameter',
              );
            }
          }
          const m = /^s(\d+)e(\d+)$/.exec(syncToken);
          const seq = Number(m?.[1] ?? NaN);
          if (!m || Number(m[2]) !== acc.tokens_valid_from) {
            throw new GoogleError(
              410,
              'Sync token is no longer valid, a full sync is required.',
              'fullSyncRequired',
            );
          }
          // Incremental listings always carry deletions.
          list = listing(acc, calId, q, (e) => e.seq > seq);
        } else {
          const timeMin = q.get('timeMin');
          const min = timeMin === null ? -Infinity : Date.parse(timeMin);
          if (Number.isNaN(min)) throw new GoogleError(400, 'Bad Request', 'badRequest');
          const showDeleted = q.get('showDeleted') === 'true';
          list = listing(
            acc,
            calId,
            q,
            (e) => (showDeleted || e.status !== 'cancelled') && endsAfter(e, min),
          );
        }
        const { page, next } = pageOf(list, ctx, 250, 2500);
        return {
          kind: 'calendar#events',
          summary: calId,
          items: page.map(publicEvent),
          ...(next
            ? { nextPageToken: next }
            : { nextSyncToken: `s${acc.next_seq - 1}e${acc.tokens_valid_from}` }),
        };
      }),
    ),

    route(
      'POST',
      eventsPath,
      g(async (ctx) => {
        const acc = authorize(svc, ctx, SCOPE_EVENTS);
        const calId = ctx.params[0] ?? '';
        calendarOf(acc, calId, true);
        const body = await ctx.json();
        return publicEvent(createEvent(svc, acc, calId, body));
      }),
    ),

    route(
      'PATCH',
      eventPath,
      g(async (ctx) => {
        const acc = authorize(svc, ctx, SCOPE_EVENTS);
        const [calId = '', eventId = ''] = ctx.params;
        calendarOf(acc, calId, true);
        const body = await ctx.json();
        const e = acc.events[calId]?.find((x) => x.id === eventId);
        if (e) {
          if (e.status === 'cancelled')
            throw new GoogleError(410, 'Resource has been deleted', 'deleted');
          patchEvent(svc, acc, e, body);
          return publicEvent(e);
        }
        // An occurrence of a series that has no exception yet: this patch creates one.
        const inst = parseInstanceId(eventId);
        const parent = inst && acc.events[calId]?.find((x) => x.id === inst.parent);
        if (
          !inst ||
          !parent ||
          parent.status === 'cancelled' ||
          !Array.isArray(parent.recurrence)
        ) {
          throw new GoogleError(404, 'Not Found', 'notFound');
        }
        const base: Json = {};
        for (const k of EDITABLE)
          if (parent[k] !== undefined && k !== 'recurrence') base[k] = parent[k];
        const original = {
          ...inst.original,
          ...(isObject(parent.start) && parent.start.timeZone
            ? { timeZone: parent.start.timeZone }
            : {}),
        };
        const created = createEvent(
          svc,
          acc,
          calId,
          {
            ...base,
            ...body,
            recurringEventId: parent.id,
            originalStartTime: original,
            recurrence: undefined,
          },
          eventId,
        );
        return publicEvent(created);
      }),
    ),

    route(
      'DELETE',
      eventPath,
      g((ctx) => {
        const acc = authorize(svc, ctx, SCOPE_EVENTS);
        const [calId = '', eventId = ''] = ctx.params;
        calendarOf(acc, calId, true);
        const e = acc.events[calId]?.find((x) => x.id === eventId);
        if (e) {
          if (e.status === 'cancelled')
            throw new GoogleError(410, 'Resource has been deleted', 'deleted');
          cancel(svc, acc, calId, e);
          return undefined;
        }
        const inst = parseInstanceId(eventId);
        const parent = inst && acc.events[calId]?.find((x) => x.id === inst.parent);
        if (!inst || !parent || !Array.isArray(parent.recurrence)) {
          throw new GoogleError(404, 'Not Found', 'notFound');
        }
        createEvent(
          svc,
          acc,
          calId,
          {
            start: parent.start,
            end: parent.end,
            status: 'cancelled',
            recurringEventId: parent.id,
            originalStartTime: inst.original,
          },
          eventId,
        );
        return undefined;
      }),
    ),
  ];
}
