// @vitest-environment node
// The Google Calendar card on a real vault (bridge-cli) with the stand-in's fake Google over
// loopback HTTP: connect, the calendar switches, a manual run, cancel, revoked, disconnect. The
// stand-in reads files next to its modules, which jsdom's module URLs hide, so this file runs
// under node with a jsdom window of its own.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

// jsdom ships no type declarations; only its window is used.
const jsdomModule = 'jsdom';
const { JSDOM } = (await import(/* @vite-ignore */ jsdomModule)) as {
  JSDOM: new (html: string, options: object) => { window: Window & typeof globalThis };
};
const dom = new JSDOM('<!doctype html><html><body></body></html>', {
  url: 'http://localhost/',
  pretendToBeVisual: true,
});
const g = globalThis as Record<string, unknown>;
const win = dom.window as unknown as Record<string, unknown>;
for (const name of Object.getOwnPropertyNames(dom.window)) {
  // Node's own events would not pass jsdom's dispatchEvent; its other globals stay.
  const domEvent = name.endsWith('Event') || name === 'EventTarget';
  if ((name in g && !domEvent) || name.startsWith('_')) continue;
  g[name] = win[name];
}
g.window = dom.window;
g.IS_REACT_ACT_ENVIRONMENT = true;
const { QueryClientProvider } = await import('@tanstack/react-query');
const { cleanup, fireEvent, render, screen, waitFor, within } =
  await import('@testing-library/react');
const { Toaster } = await import('../../../components/toasts');
const { db } = await import('../../../instances');
const { GcalCard } = await import('./GcalCard');
const { GcalCalendarCard } = await import('./GcalCalendarCard');
import type { RunningServer } from '../../../../dev-service/src/server';
import { createQueryClient, invalidate } from '../../../data/query';
import { CalendarRepository } from '../../../data/calendar-repository';
import { SettingsRepository } from '../../../data/settings-repository';
import type { SqlRow } from '../../../data/sql';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../../data/write-triggers';
import { GcalService, type GcalGrant, type GoogleToken } from '../../../service/gcal';
import {
  StandInGrant,
  control,
  googleState,
  inGoogle,
  startGoogle,
} from '../../../service/gcal/gcal-test-support';

const storeReady = await bridgeCliStoreReady();
const ZONE = 'Europe/Moscow';
const soon = (days: number, hour: number) => {
  const d = new Date(Date.now() + days * 86_400_000).toISOString().slice(0, 10);
  return `${d}T${String(hour).padStart(2, '0')}:00:00+03:00`;
};

describe.skipIf(!storeReady)('the Google Calendar card', { timeout: 60_000 }, () => {
  let server: RunningServer;
  let vault: TestVault;
  let account = 0;

  beforeAll(async () => {
    server = await startGoogle();
    vault = await openTestVault('gcal-card');
  });
  afterAll(async () => {
    await vault?.close();
    await server?.close();
  });
  beforeEach(async () => {
    await db.batch([
      { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
      { sql: 'DELETE FROM calendar_events' },
      { sql: 'DELETE FROM calendars' },
      { sql: "DELETE FROM settings WHERE key LIKE 'gcal.%'" },
    ]);
  });
  afterEach(() => cleanup());

  let client = createQueryClient(new WriteTriggers());

  /** A service that refreshes the cache of the card rendered next. */
  function service(grant: GcalGrant) {
    client = createQueryClient(new WriteTriggers());
    const cache = client;
    return new GcalService({
      db,
      grant,
      settings: new SettingsRepository(db),
      apiBaseUrl: `${server.url}/google/calendar/v3`,
      zone: () => ZONE,
      invalidate: (domain) => void invalidate(cache, domain),
    });
  }

  function renderCard(svc: GcalService, configured = true) {
    return render(
      <QueryClientProvider client={client}>
        <GcalCard service={svc} configured={configured} />
        <Toaster />
      </QueryClientProvider>,
    );
  }

  function renderCalendarCard(svc: GcalService) {
    return render(
      <QueryClientProvider client={client}>
        <GcalCalendarCard service={svc} />
        <Toaster />
      </QueryClientProvider>,
    );
  }

  const rows = (sql: string, params: (string | number)[] = []) => db.query<SqlRow>(sql, params);

  it('connects, lists the writable calendars with only the primary on, and syncs a switched-on one', async () => {
    account += 1;
    const sub = `card-${account}-${Date.now()}`;
    const grant = new StandInGrant(server, sub);
    const svc = service(grant);
    await svc.load();
    renderCard(svc);

    fireEvent.click(screen.getByRole('button', { name: 'Подключить' }));
    const primarySwitch = await screen.findByRole(
      'switch',
      { name: /основной/ },
      { timeout: 15_000 },
    );
    const state = await googleState(server, sub);
    const primary = state.calendars.find((c) => c.primary)!.id;
    const work = state.calendars.find((c) => !c.primary && c.id.startsWith('work-'))!.id;
    expect((primarySwitch as HTMLInputElement).checked).toBe(true);
    const workSwitch = screen.getByRole('switch', { name: 'Работа' }) as HTMLInputElement;
    expect(workSwitch.checked).toBe(false);
    // Read-only calendars are not offered.
    expect(screen.queryByRole('switch', { name: /Праздники/ })).toBeNull();
    await waitFor(() =>
      expect(screen.getByTestId('gcal-last-sync').textContent).not.toContain('ещё не было'),
    );

    // Switching "Работа" on shows it and pulls its events at once.
    await inGoogle(server, sub, {
      calendar_id: work,
      event: { summary: 'Отчёт', start: { dateTime: soon(2, 10) }, end: { dateTime: soon(2, 11) } },
    });
    fireEvent.click(workSwitch);
    await waitFor(() => expect(workSwitch.checked).toBe(true));
    await waitFor(async () =>
      expect(
        await rows('SELECT title FROM calendar_events WHERE calendar_id = ?', [`gc:${work}`]),
      ).toEqual([{ title: 'Отчёт' }]),
    );
    expect(
      await rows('SELECT visible, sync_enabled FROM calendars WHERE id = ?', [`gc:${work}`]),
    ).toEqual([{ visible: 1, sync_enabled: 1 }]);

    // A manual run reports what came in and went out.
    await inGoogle(server, sub, {
      calendar_id: primary,
      event: { summary: 'Зал', start: { dateTime: soon(3, 18) }, end: { dateTime: soon(3, 19) } },
    });
    // (the button reads "Синхронизация…" while the switch's run goes on)
    fireEvent.click(await screen.findByRole('button', { name: 'Синхронизировать' }));
    expect(await screen.findByText('Синхронизировано: из Google 1, в Google 0')).toBeTruthy();
  });

  it('a consent still waiting can be cancelled without an error; other failures show their text', async () => {
    let reject: ((e: Error) => void) | null = null;
    const grant: GcalGrant = {
      connect: () =>
        new Promise<GoogleToken>((_, no) => {
          reject = no;
        }),
      token: () => Promise.resolve(null),
      disconnect: () => Promise.resolve(),
      cancel: () => {
        reject?.(new Error('вход отменён'));
        return Promise.resolve();
      },
    };
    const svc = service(grant);
    renderCard(svc);
    fireEvent.click(screen.getByRole('button', { name: 'Подключить' }));
    const waiting = await screen.findByRole('button', { name: 'Подтвердите доступ в браузере…' });
    expect((waiting as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Отмена' }));
    await screen.findByRole('button', { name: 'Подключить' });
    expect(screen.queryByRole('button', { name: 'Отмена' })).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(svc.getStatus().connected).toBe(false);

    // A refusal that is not the user's cancel is shown as it came.
    fireEvent.click(screen.getByRole('button', { name: 'Подключить' }));
    await screen.findByRole('button', { name: 'Отмена' });
    (reject as unknown as (e: Error) => void)(
      new Error('Google вернул ошибку: Google не выдал постоянный доступ (refresh)'),
    );
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Google вернул ошибку: Google не выдал постоянный доступ (refresh)',
    );
  });

  it('a revoked grant asks to connect again; an unconfigured build offers nothing', async () => {
    const grant: GcalGrant = {
      connect: () => Promise.reject(new Error('unused')),
      token: () => Promise.reject(new Error('revoked: доступ к Google отозван')),
      disconnect: () => Promise.resolve(),
    };
    const svc = service(grant);
    await new SettingsRepository(db).set('gcal.connected', true);
    await svc.load();
    const view = renderCard(svc);
    expect(await screen.findByText('Подключено')).toBeTruthy();
    await svc.syncNow().catch(() => undefined);
    expect(
      (
        await screen.findByText('Доступ к Google Календарю отозван — подключите снова.')
      ).getAttribute('role'),
    ).toBe('alert');
    expect(screen.getByRole('button', { name: 'Подключить' })).toBeTruthy();
    expect(await new SettingsRepository(db).get('gcal.connected')).toBe(false);
    view.unmount();

    renderCard(service(grant), false);
    expect(screen.getByText('Google Календарь не настроен в этой сборке.')).toBeTruthy();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('disconnects only after confirmation and keeps the events as local ones', async () => {
    account += 1;
    const sub = `card-${account}-${Date.now()}`;
    const grant = new StandInGrant(server, sub);
    const svc = service(grant);
    renderCard(svc);
    fireEvent.click(screen.getByRole('button', { name: 'Подключить' }));
    await screen.findByRole('switch', { name: /основной/ }, { timeout: 15_000 });
    const primary = (await googleState(server, sub)).calendars.find((c) => c.primary)!.id;
    await inGoogle(server, sub, {
      calendar_id: primary,
      event: { summary: 'Врач', start: { dateTime: soon(1, 9) }, end: { dateTime: soon(1, 10) } },
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Синхронизировать' }));
    await screen.findByText('Синхронизировано: из Google 1, в Google 0');

    fireEvent.click(screen.getByRole('button', { name: 'Отключить' }));
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain('останутся здесь как обычные события');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Отмена' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(svc.getStatus().connected).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Отключить' }));
    fireEvent.click(
      within(await screen.findByRole('dialog')).getByRole('button', { name: 'Отключить' }),
    );
    expect(await screen.findByText('Google Календарь отключён')).toBeTruthy();
    await screen.findByRole('button', { name: 'Подключить' });
    expect(grant.refreshToken).toBeNull();
    expect(await rows('SELECT title, google_id, deleted_at FROM calendar_events')).toEqual([
      { title: 'Врач', google_id: null, deleted_at: null },
    ]);
    expect(await rows("SELECT id FROM calendars WHERE source = 'google'")).toEqual([]);
  });

  it('beside the calendar: connects, syncs by hand, and shows the push errors and a failed run', async () => {
    account += 1;
    const sub = `card-${account}-${Date.now()}`;
    const svc = service(new StandInGrant(server, sub));
    await svc.load();
    renderCalendarCard(svc);
    const card = screen.getByTestId('gcal-side');
    // Which calendars sync and disconnecting are the account card's.
    expect(
      within(card)
        .getByRole('link', { name: 'Календари и отключение — в Кабинете' })
        .getAttribute('href'),
    ).toBe('#/account');
    expect(within(card).queryByRole('switch')).toBeNull();

    fireEvent.click(within(card).getByRole('button', { name: 'Подключить' }));
    expect(await within(card).findByText('Подключено', {}, { timeout: 15_000 })).toBeTruthy();
    await waitFor(() =>
      expect(screen.getByTestId('gcal-last-sync').textContent).not.toContain('ещё не было'),
    );
    expect(within(card).queryByRole('button', { name: 'Отключить' })).toBeNull();

    // An edit Google refuses: the run goes on, the card lists the event with Google's answer.
    const primary = (await googleState(server, sub)).calendars.find((c) => c.primary)!.id;
    const item = await inGoogle(server, sub, {
      calendar_id: primary,
      event: { summary: 'Врач', start: { dateTime: soon(1, 9) }, end: { dateTime: soon(1, 10) } },
    });
    await inGoogle(server, sub, {
      calendar_id: primary,
      event: { summary: 'Зал', start: { dateTime: soon(3, 18) }, end: { dateTime: soon(3, 19) } },
    });
    fireEvent.click(await within(card).findByRole('button', { name: 'Синхронизировать' }));
    expect(await screen.findByText('Синхронизировано: из Google 2, в Google 0')).toBeTruthy();
    const repo = new CalendarRepository(db);
    const from = Date.now() - 86_400_000;
    const occurrence = (await repo.occurrences(from, from + 5 * 86_400_000)).find(
      (o) => o.event.title === 'Врач',
    );
    await repo.updateOccurrence(occurrence!, { title: 'Врач, 2 этаж' }, 'all');
    await control(server, '/__test/faults', {
      path: `/google/calendar/v3/calendars/${encodeURIComponent(primary)}/events/${item.id}`,
      status: 500,
    });
    fireEvent.click(within(card).getByRole('button', { name: 'Синхронизировать' }));
    expect(
      await screen.findByText('Не отправлено событий: 1. Подробности — в описании ошибки события.'),
    ).toBeTruthy();
    expect(within(card).getByTestId('gcal-push-errors').textContent).toBe('Врач, 2 этаж: HTTP 500');

    // A run that fails as a whole is shown as the last error; the next good run clears both.
    await control(server, '/__test/faults', {
      path: '/google/calendar/v3/users/me/calendarList',
      status: 503,
    });
    await svc.syncNow().catch(() => undefined);
    expect((await within(card).findByRole('alert')).textContent).toBe(
      'Не удалось синхронизироваться: HTTP 503',
    );
    fireEvent.click(within(card).getByRole('button', { name: 'Синхронизировать' }));
    expect(await screen.findByText('Синхронизировано: из Google 0, в Google 1')).toBeTruthy();
    await waitFor(() => expect(within(card).queryByRole('alert')).toBeNull());
    expect(within(card).queryByTestId('gcal-push-errors')).toBeNull();
  });
});
