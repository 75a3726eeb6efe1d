// The Google Calendar API v3 calls the sync makes, over fetch with a bearer token.

import type { GoogleEvent, GoogleEventBody } from '@core/gcal';

export interface GoogleCalendarListEntry {
  id: string;
  summary?: string;
  summaryOverride?: string;
  backgroundColor?: string;
  accessRole?: string;
  primary?: boolean;
  deleted?: boolean;
}

export interface EventsPage {
  items?: GoogleEvent[];
  nextPageToken?: string;
  nextSyncToken?: string;
}

/** Where a listing starts: Google's sync token, or the lower time bound of a full listing. */
export type ListFrom = { syncToken: string } | { timeMin: string };

export interface CalendarApi {
  calendarList(): Promise<GoogleCalendarListEntry[]>;
  listEvents(calendarId: string, from: ListFrom, pageToken?: string): Promise<EventsPage>;
  insert(calendarId: string, event: GoogleEventBody): Promise<GoogleEvent>;
  patch(calendarId: string, eventId: string, event: GoogleEventBody): Promise<GoogleEvent>;
  remove(calendarId: string, eventId: string): Promise<void>;
}

/** A non-2xx reply: the status and Google's `error.message`, else "HTTP " and the status. */
export class GoogleApiError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
    this.name = 'GoogleApiError';
  }
}

export const isGoogleStatus = (e: unknown, ...statuses: number[]): e is GoogleApiError =>
  e instanceof GoogleApiError && statuses.includes(e.status);

export interface HttpCalendarApiOptions {
  /** The published base address of the API, e.g. ".../calendar/v3". */
  baseUrl: string;
  /** The current access token (cached by the caller). */
  token: () => Promise<string>;
  fetch?: typeof fetch;
}

const enc = encodeURIComponent;

export class HttpCalendarApi implements CalendarApi {
  private readonly base: string;

  constructor(private readonly opts: HttpCalendarApiOptions) {
    this.base = opts.baseUrl.replace(/\/+$/, '');
  }

  private async call<T>(method: string, path: string, body?: unknown): Promise<T> {
    const token = await this.opts.token();
    const headers: Record<string, string> = { Authorization: `Bearer ${token}` };
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    const res = await (this.opts.fetch ?? fetch)(this.base + path, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (res.status === 204) return undefined as T;
    const text = await res.text();
    let parsed: unknown;
    try {
      parsed = text ? JSON.parse(text) : null;
    } catch {
      parsed = null;
    }
    if (!res.ok) {
      const err = (parsed as { error?: unknown } | null)?.error;
      const message =
        err && typeof err === 'object' && typeof (err as { message?: unknown }).message === 'string'
          ? (err as { message: string }).message
          : `HTTP ${res.status}`;
      throw new GoogleApiError(res.status, message);
    }
    return parsed as T;
  }

  async calendarList(): Promise<GoogleCalendarListEntry[]> {
    const all: GoogleCalendarListEntry[] = [];
    let pageToken: string | undefined;
    do {
      const q = new URLSearchParams({ minAccessRole: 'writer', showDeleted: 'true' });
      if (pageToken) q.set('pageToken', pageToken);
      const page = await this.call<{ items?: GoogleCalendarListEntry[]; nextPageToken?: string }>(
        'GET',
        `/users/me/calendarList?${q}`,
      );
      all.push(...(page.items ?? []));
      pageToken = page.nextPageToken;
    } while (pageToken);
    return all;
  }

  listEvents(calendarId: string, from: ListFrom, pageToken?: string): Promise<EventsPage> {
    const q = new URLSearchParams({ showDeleted: 'true', maxResults: '250' });
    if ('syncToken' in from) q.set('syncToken', from.syncToken);
    else q.set('timeMin', from.timeMin);
    if (pageToken) q.set('pageToken', pageToken);
    return this.call<EventsPage>('GET', `/calendars/${enc(calendarId)}/events?${q}`);
  }

  insert(calendarId: string, event: GoogleEventBody): Promise<GoogleEvent> {
    return this.call<GoogleEvent>('POST', `/calendars/${enc(calendarId)}/events`, event);
  }

  patch(calendarId: string, eventId: string, event: GoogleEventBody): Promise<GoogleEvent> {
    return this.call<GoogleEvent>(
      'PATCH',
      `/calendars/${enc(calendarId)}/events/${enc(eventId)}`,
      event,
    );
  }

  async remove(calendarId: string, eventId: string): Promise<void> {
    try {
      await this.call<void>('DELETE', `/calendars/${enc(calendarId)}/events/${enc(eventId)}`);
    } catch (e) {
      // Already gone in Google: what the deletion wanted.
      if (!isGoogleStatus(e, 404, 410)) throw e;
    }
  }
}
