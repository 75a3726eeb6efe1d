// @vitest-environment node
// The bot link's account cards against the service stand-in and a real vault: linking through
// the link page with its polling and expiry, the inbox check, unlinking, the notification
// preferences with the hidden text mode, and the time zone reaching the service. The stand-in
// reads files next to its modules, which jsdom's module URLs hide, so this file runs under node
// with a jsdom window of its own.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

// jsdom ships no type declarations; only its window is used.
const jsdomModule = 'jsdom';
const { JSDOM } = (await import(/* @vite-ignore */ jsdomModule)) as {
  JSDOM: new (html: string, options: object) => { window: Window & typeof globalThis };
};
const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
const g = globalThis as Record<string, unknown>;
for (const name of [
  'window',
  'document',
  'navigator',
  'HTMLElement',
  'Node',
  'Event',
  'getComputedStyle',
]) {
  g[name] =
    name === 'window' ? dom.window : (dom.window as unknown as Record<string, unknown>)[name];
}
g.IS_REACT_ACT_ENVIRONMENT = true;
const { QueryClientProvider } = await import('@tanstack/react-query');
const { act, cleanup, fireEvent, render, screen, waitFor } = await import('@testing-library/react');
import type { ReactNode } from 'react';
import type { RunningServer } from '../../../../dev-service/src/server';
import { DEFAULT_CALENDAR_ID } from '@core/calendar';
import { CalendarRepository } from '../../../data/calendar-repository';
import { createQueryClient } from '../../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../../data/write-triggers';
import { Toaster } from '../../../components/toasts';
import { control, signedInClient, startService } from '../../../service/sync/sync-test-support';
import type { ApiClient } from '../../../service/api-client';
import type { BotLink } from '../../../service/bot/bot-link';
import { createBotLink } from '../../../service/bot/bot-wiring';
import { LINK_POLL_MS, LINK_TTL_MS, TelegramLink } from '../../../service/bot/telegram-link';
import { db, settingsRepository } from '../../../instances';
import { TimeZoneCard } from '../TimeZoneCard';
import { NotificationsCard } from './NotificationsCard';
import { TelegramCard } from './TelegramCard';

const storeReady = await bridgeCliStoreReady();
const TELEGRAM_ID = '700264';

/** Timers the test moves by hand: the link's polls run only when `tick` says so. */
function manualTimers() {
  let now = 1_000_000;
  let waiting: { fn: () => void; at: number } | null = null;
  return {
    timers: {
      setTimeout: (fn: () => void, ms: number) => (waiting = { fn, at: now + ms }),
      clearTimeout: () => (waiting = null),
      now: () => now,
    },
    /** Moves the clock by `ms` and runs the poll that came due. */
    async tick(ms: number) {
      now += ms;
      const due = waiting && waiting.at <= now ? waiting : null;
      if (due) {
        waiting = null;
        await act(async () => {
          due.fn();
          await new Promise((r) => setTimeout(r, 50));
        });
      }
    },
  };
}

interface Pushed {
  schedule?: { tz: string; items: { title: string | null; goal_title: string | null }[] };
  recent?: { enabled: boolean; entries: unknown[] };
  prefs: Record<string, string>;
  bot_linked: boolean;
  devices: { public_key?: string }[];
}

async function pushed(server: RunningServer): Promise<Pushed> {
  return (await (await fetch(`${server.url}/__test/pushed?user=${TELEGRAM_ID}`)).json()) as Pushed;
}

describe.skipIf(!storeReady)('bot link cards', { timeout: 60_000 }, () => {
  let server: RunningServer;
  let vault: TestVault;
  let api: ApiClient;
  let bot: BotLink;
  let opened: string[];

  beforeAll(async () => {
    server = await startService();
    vault = await openTestVault('bot-cards');
  });
  afterAll(async () => {
    await vault?.close();
    await server?.close();
  });
  beforeEach(async () => {
    await control(server, '/__test/reset');
    await db.execute('DELETE FROM settings');
    await db.execute('DELETE FROM diary_entries');
    await db.execute('DELETE FROM calendar_events');
    await settingsRepository.set('user.tz', 'Europe/Moscow');
    api = await signedInClient(server, TELEGRAM_ID);
    const device = (
      (await (await fetch(`${server.url}/__test/user?user=${TELEGRAM_ID}`)).json()) as {
        devices: { id: string }[];
      }
    ).devices[0]!.id;
    bot = createBotLink({
      db,
      api,
      settings: settingsRepository,
      deviceId: () => device,
      vaultOpen: () => true,
      syncOn: async () => false,
    });
    opened = [];
  });
  afterEach(() => cleanup());

  const show = (ui: ReactNode) =>
    render(
      <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
        {ui}
        <Toaster />
      </QueryClientProvider>,
    );

  it('links through the opened link, checks the inbox, unlinks, and lets a link expire', async () => {
    const clock = manualTimers();
    let linkedCalls = 0;
    const link = new TelegramLink({
      api,
      openUrl: async (url) => void opened.push(url),
      onLinked: () => (linkedCalls += 1),
      timers: clock.timers,
    });
    // Signing in through Telegram does not link the bot's reminders here: start unlinked.
    await api.request('DELETE', '/telegram/link');
    show(<TelegramCard link={link} bot={bot} />);
    expect(await screen.findByText('Не подключён')).toBeTruthy();

    fireEvent.click(screen.getByTestId('telegram-connect'));
    expect(
      await screen.findByText(
        'Откройте ссылку в Telegram и нажмите «Запустить». Ждём подтверждения…',
      ),
    ).toBeTruthy();
    expect(opened).toHaveLength(1);
    expect(opened[0]).toMatch(/\/tg\/link\?code=/);
    fireEvent.click(screen.getByText('Открыть ссылку ещё раз'));
    expect(opened).toEqual([opened[0], opened[0]]);

    // Not confirmed yet: the card keeps waiting and asks again 3 s later.
    await clock.tick(LINK_POLL_MS);
    expect(screen.getByTestId('telegram-waiting')).toBeTruthy();
    await control(server, '/__test/telegram/link', { user: TELEGRAM_ID });
    await clock.tick(LINK_POLL_MS - 1);
    expect(screen.getByTestId('telegram-waiting')).toBeTruthy();
    await clock.tick(1);
    expect(await screen.findByText('Подключён')).toBeTruthy();
    expect(linkedCalls).toBe(1);
    expect(screen.getByText('Записи из бота ещё не проверялись в этом сеансе')).toBeTruthy();

    // A mood typed to the bot, checked at once from the card.
    await bot.pushRound();
    await control(server, '/__test/inbox', {
      user: TELEGRAM_ID,
      type: 'mood',
      payload: { date: '2026-03-10', score: 4 },
    });
    fireEvent.click(screen.getByTestId('bot-check'));
    expect(await screen.findByText('Получено записей: 1', {}, { timeout: 10_000 })).toBeTruthy();
    expect(
      screen.getByText(/Записи из бота: проверено в \d\d:\d\d, внесено за сеанс — 1/),
    ).toBeTruthy();
    const moods = await db.query<{ mood: number; origin: string }>(
      'SELECT mood, origin FROM diary_entries',
    );
    expect(moods).toEqual([{ mood: 4, origin: 'bot' }]);

    fireEvent.click(screen.getByTestId('telegram-disconnect'));
    expect(await screen.findByText('Не подключён')).toBeTruthy();
    expect((await pushed(server)).bot_linked).toBe(false);

    // A link nobody confirms is given up after ten minutes.
    fireEvent.click(screen.getByTestId('telegram-connect'));
    await screen.findByTestId('telegram-waiting');
    await clock.tick(LINK_TTL_MS - LINK_POLL_MS);
    expect(screen.getByTestId('telegram-waiting')).toBeTruthy();
    await clock.tick(LINK_POLL_MS);
    expect(await screen.findByText('Ссылка устарела — получите новую.')).toBeTruthy();
    expect(screen.getByTestId('telegram-connect')).toBeTruthy();
    expect(linkedCalls).toBe(1);
  });

  it('says the service is out of reach when the status cannot be read', async () => {
    await control(server, '/__test/faults', { path: '/telegram/status', status: 503, count: 1 });
    const link = new TelegramLink({ api, openUrl: async () => undefined });
    show(<TelegramCard link={link} bot={bot} />);
    expect(await screen.findByText('Нет связи с сервером — подключение недоступно.')).toBeTruthy();
    expect(screen.queryByTestId('telegram-connect')).toBeNull();
  });

  it('saves the preferences, and in hidden mode sends the schedule without titles', async () => {
    const calendar = new CalendarRepository(db);
    await calendar.ensureDefaultCalendar();
    const start = Date.now() + 3 * 3_600_000;
    await calendar.createEvent({
      calendar_id: DEFAULT_CALENDAR_ID,
      title: 'Визит к врачу',
      start_utc: new Date(start).toISOString(),
      end_utc: new Date(start + 3_600_000).toISOString(),
      tz: 'Europe/Moscow',
      reminders: [30],
    });
    await bot.pushRound();
    expect((await pushed(server)).schedule?.items).toEqual([
      expect.objectContaining({ title: 'Визит к врачу' }),
    ]);
    show(<NotificationsCard api={api} bot={bot} />);
    const plan = (await screen.findByLabelText('План дня')) as HTMLInputElement;
    expect(plan.value).toMatch(/^\d\d:\d\d$/);
    fireEvent.change(plan, { target: { value: '07:30' } });
    fireEvent.change(screen.getByLabelText('Тихие часы с'), { target: { value: '22:15' } });
    fireEvent.click(
      screen.getByLabelText('Скрытый — «событие в 15:00», названия не уходят на сервер'),
    );
    fireEvent.click(screen.getByTestId('notify-save'));
    expect(await screen.findByText('Настройки уведомлений сохранены')).toBeTruthy();
    await waitFor(async () => {
      const p = await pushed(server);
      expect(p.prefs).toMatchObject({ planTime: '07:30', quietFrom: '22:15', textMode: 'hidden' });
    });
    expect(bot.textMode()).toBe('hidden');
    await waitFor(async () => {
      const items = (await pushed(server)).schedule?.items ?? [];
      expect(items.length).toBeGreaterThan(0);
      expect(items.every((i) => i.title === null && i.goal_title === null)).toBe(true);
    });

    // The reports switch off: the service is told to forget at once.
    fireEvent.click(
      screen.getByRole('switch', { name: 'Отчёты в боте: хранить записи за 3 дня на сервере' }),
    );
    await waitFor(async () =>
      expect((await pushed(server)).recent).toMatchObject({ enabled: false, entries: [] }),
    );
    expect(await settingsRepository.get('bot.recent_enabled')).toBe(false);
  });

  it('tells the service a new time zone and sends the schedule again', async () => {
    await bot.pushRound();
    show(<TimeZoneCard onZoneChange={() => bot.zoneChanged()} />);
    const select = (await screen.findByLabelText('Часовой пояс')) as HTMLSelectElement;
    await waitFor(() => expect(select.disabled).toBe(false));
    fireEvent.change(select, { target: { value: 'Asia/Almaty' } });
    await waitFor(async () => {
      const p = await pushed(server);
      expect(p.prefs.tz).toBe('Asia/Almaty');
      expect(p.schedule?.tz).toBe('Asia/Almaty');
    });
  });
});
