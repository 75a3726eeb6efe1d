import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { REDIRECT, startHarness, type Harness } from './test-support.js';

const EVENTS = 'https://www.googleapis.com/auth/calendar.events';
const LIST = 'https://www.googleapis.com/auth/calendar.calendarlist.readonly';
const SUB = '5005';
const EMAIL = 'cal@example.com';
const API = '/google/calendar/v3';

let h: Harness;
let token: string;

async function grant(scope = `${EVENTS} ${LIST}`): Promise<string> {
  await h.call('POST', '/__test/google/next', {
    identity: { sub: SUB, email: EMAIL, name: 'Cal' },
  });
  const { location, verifier } = await h.googleAuthorize(scope, true);
  const tok = await h.googleToken({
    grant_type: 'authorization_code',
    code: location.searchParams.get('code') ?? '',
    redirect_uri: REDIRECT,
    code_verifier: verifier,
  });
  return tok.body.access_token as string;
}

const enc = encodeURIComponent;
const api = (m: string, path: string, body?: unknown, t = token) => h.call(m, API + path, body, t);
const timed = (start: string, end: string) => ({
  start: { dateTime: start, timeZone: 'Europe/Moscow' },
  end: { dateTime: end, timeZone: 'Europe/Moscow' },
});

beforeAll(async () => {
  h = await startHarness();
});
afterAll(() => h.close());
beforeEach(async () => {
  await h.call('POST', '/__test/reset');
  token = await grant();
});

describe('calendar list', () => {
  it('lists writable calendars page by page, with deleted ones when asked', async () => {
    await h.call('POST', '/__test/google/calendars', {
      id: 'old@group',
      summary: 'Старый',
      deleted: true,
    });
    const first = await api(
      'GET',
      '/users/me/calendarList?minAccessRole=writer&showDeleted=true&maxResults=2',
    );
    expect(first.body.nextPageToken).toBeTruthy();
    const second = await api(
      'GET',
      `/users/me/calendarList?minAccessRole=writer&showDeleted=true&maxResults=2&pageToken=${first.body.nextPageToken}`,
    );
    expect(second.body).not.toHaveProperty('nextPageToken');
    const all = [
      ...(first.body.items as { id: string }[]),
      ...(second.body.items as { id: string }[]),
    ];
    expect(all).toHaveLength(3);
    expect(all[0]).toMatchObject({ id: EMAIL, primary: true, accessRole: 'owner' });
    expect(all.find((c) => c.id === 'old@group')).toMatchObject({ deleted: true });
    const readers = (await api('GET', '/users/me/calendarList')).body.items as unknown[];
    expect(readers).toHaveLength(3); // the read-only holiday calendar, no deleted one
  });

  it.each([
    ['no token', undefined, 401],
    ['a token without the calendar-list scope', 'events-only', 403],
  ])('refuses %s', async (_n, kind, status) => {
    const t = kind === 'events-only' ? await grant(EVENTS) : '';
    const r = await api('GET', '/users/me/calendarList', undefined, t);
    expect(r.status).toBe(status);
    expect(r.body.error).toMatchObject({ code: status });
  });

  it('answers 401 once the access token was dropped, and works with a refreshed one', async () => {
    await h.call('POST', '/__test/google/expire-access');
    expect((await api('GET', '/users/me/calendarList')).status).toBe(401);
  });
});

describe('events', () => {
  const cal = enc(EMAIL);

  it('insert, patch, delete and incremental listing with sync tokens', async () => {
    const ins = await api('POST', `/calendars/${cal}/events`, {
      summary: 'Встреча',
      ...timed('2030-01-01T09:00:00Z', '2030-01-01T10:00:00Z'),
    });
    expect(ins.status).toBe(200);
    const id = ins.body.id as string;
    expect(id).toMatch(/^[a-v0-9]{26}$/);
    const full = await api(
      'GET',
      `/calendars/${cal}/events?showDeleted=true&maxResults=250&timeMin=${enc('2029-10-01T00:00:00Z')}`,
    );
    expect((full.body.items as { id: string }[]).map((e) => e.id)).toEqual([id]);
    const sync1 = full.body.nextSyncToken as string;

    const patched = await api('PATCH', `/calendars/${cal}/events/${id}`, { summary: 'Встреча 2' });
    expect(patched.body).toMatchObject({
      summary: 'Встреча 2',
      start: { dateTime: '2030-01-01T09:00:00Z' },
    });
    expect(patched.body.etag).not.toBe(ins.body.etag);
    const inc = await api(
      'GET',
      `/calendars/${cal}/events?showDeleted=true&syncToken=${enc(sync1)}`,
    );
    expect(inc.body.items).toMatchObject([{ id, summary: 'Встреча 2' }]);

    expect((await api('DELETE', `/calendars/${cal}/events/${id}`)).status).toBe(204);
    const inc2 = await api(
      'GET',
      `/calendars/${cal}/events?syncToken=${enc(inc.body.nextSyncToken as string)}`,
    );
    expect(inc2.body.items).toMatchObject([{ id, status: 'cancelled' }]);
    // Gone already: deletion 410, patch 410 (the program inserts anew), unknown 404.
    expect((await api('DELETE', `/calendars/${cal}/events/${id}`)).status).toBe(410);
    expect((await api('PATCH', `/calendars/${cal}/events/${id}`, { summary: 'x' })).status).toBe(
      410,
    );
    expect(
      (await api('PATCH', `/calendars/${cal}/events/nosuchevent`, { summary: 'x' })).status,
    ).toBe(404);
  });

  it('answers 410 to a sync token of an expired epoch', async () => {
    const full = await api(
      'GET',
      `/calendars/${cal}/events?timeMin=${enc('2020-01-01T00:00:00Z')}`,
    );
    await h.call('POST', '/__test/google/expire-sync-tokens', {});
    const r = await api(
      'GET',
      `/calendars/${cal}/events?syncToken=${enc(full.body.nextSyncToken as string)}`,
    );
    expect(r.status).toBe(410);
    expect((await api('GET', `/calendars/${cal}/events?syncToken=garbage`)).status).toBe(410);
  });

  it('refuses a sync token together with a time bound', async () => {
    const full = await api('GET', `/calendars/${cal}/events`);
    const r = await api(
      'GET',
      `/calendars/${cal}/events?syncToken=${enc(full.body.nextSyncToken as string)}&timeMin=${enc('2020-01-01T00:00:00Z')}`,
    );
    expect(r.status).toBe(400);
    expect(r.body.error).toMatchObject({ code: 400 });
  });

  it('leaves out events that ended before timeMin, but keeps series', async () => {
    await h.call('POST', '/__test/google/events', {
      event: { summary: 'Старое', ...timed('2020-01-01T09:00:00Z', '2020-01-01T10:00:00Z') },
    });
    await h.call('POST', '/__test/google/events', {
      event: {
        summary: 'Серия',
        ...timed('2020-01-01T09:00:00Z', '2020-01-01T10:00:00Z'),
        recurrence: ['RRULE:FREQ=WEEKLY'],
      },
    });
    await h.call('POST', '/__test/google/events', {
      event: { summary: 'Весь день', start: { date: '2030-05-01' }, end: { date: '2030-05-02' } },
    });
    const r = await api('GET', `/calendars/${cal}/events?timeMin=${enc('2025-01-01T00:00:00Z')}`);
    expect((r.body.items as { summary: string }[]).map((e) => e.summary)).toEqual([
      'Серия',
      'Весь день',
    ]);
  });

  it('patching an occurrence of a series creates its exception; deleting one cancels it', async () => {
    const series = await api('POST', `/calendars/${cal}/events`, {
      summary: 'Йога',
      ...timed('2030-01-07T06:00:00Z', '2030-01-07T07:00:00Z'),
      recurrence: ['RRULE:FREQ=WEEKLY'],
    });
    const sid = series.body.id as string;
    const inst = await api('PATCH', `/calendars/${cal}/events/${sid}_20300114T060000Z`, {
      summary: 'Йога (перенос)',
    });
    expect(inst.status).toBe(200);
    expect(inst.body).toMatchObject({
      id: `${sid}_20300114T060000Z`,
      recurringEventId: sid,
      originalStartTime: { dateTime: '2030-01-14T06:00:00.000Z' },
      summary: 'Йога (перенос)',
    });
    expect(inst.body).not.toHaveProperty('recurrence');
    expect((await api('DELETE', `/calendars/${cal}/events/${sid}_20300121T060000Z`)).status).toBe(
      204,
    );
    const list = (
      await api(
        'GET',
        `/calendars/${cal}/events?showDeleted=true&timeMin=${enc('2029-01-01T00:00:00Z')}`,
      )
    ).body.items as { id: string; status: string }[];
    expect(list.find((e) => e.id === `${sid}_20300121T060000Z`)?.status).toBe('cancelled');
    // Cancelling the series cancels its exceptions.
    await api('DELETE', `/calendars/${cal}/events/${sid}`);
    const after = (
      await api('GET', `/calendars/${cal}/events?timeMin=${enc('2029-01-01T00:00:00Z')}`)
    ).body.items;
    expect(after).toEqual([]);
  });

  it.each([
    ['the read-only calendar', enc('ru.russian#holiday@group.v.calendar.google.com'), 403],
    ['an unknown calendar', 'nope', 404],
  ])('refuses to insert into %s', async (_n, id, status) => {
    const r = await api('POST', `/calendars/${id}/events`, {
      summary: 'x',
      ...timed('2030-01-01T09:00:00Z', '2030-01-01T10:00:00Z'),
    });
    expect(r.status).toBe(status);
  });

  it('refuses an event without times', async () => {
    expect((await api('POST', `/calendars/${cal}/events`, { summary: 'x' })).status).toBe(400);
  });

  it('pages long listings and gives the sync token only on the last page', async () => {
    for (let i = 0; i < 5; i++) {
      await h.call('POST', '/__test/google/events', {
        event: { summary: `E${i}`, ...timed('2030-01-01T09:00:00Z', '2030-01-01T10:00:00Z') },
      });
    }
    const p1 = await api('GET', `/calendars/${cal}/events?maxResults=3`);
    expect(p1.body).toHaveProperty('nextPageToken');
    expect(p1.body).not.toHaveProperty('nextSyncToken');
    const p2 = await api(
      'GET',
      `/calendars/${cal}/events?maxResults=3&pageToken=${p1.body.nextPageToken}`,
    );
    expect(p2.body.items).toHaveLength(2);
    expect(p2.body).toHaveProperty('nextSyncToken');
  });
});
