// @vitest-environment node
// The device-sync card against real vaults and the stand-in: enable on one device, join on the
// other, and the states and texts in between. The stand-in reads files next to its modules, which
// jsdom's module URLs hide, so this file runs under node with a jsdom window of its own.

import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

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
const { cleanup, fireEvent, render, screen, waitFor } = await import('@testing-library/react');
import type { RunningServer } from '../../../../dev-service/src/server';
import { createQueryClient } from '../../../data/query';
import { bridgeCliStoreReady } from '../../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../../data/write-triggers';
import { DeviceSyncPanel } from './DeviceSyncPanel';
import { openDevice, startService, type Device } from '../../../service/sync/sync-test-support';

const storeReady = await bridgeCliStoreReady();
const cryptoReady = typeof globalThis.crypto?.subtle?.importKey === 'function';

describe.skipIf(!storeReady || !cryptoReady)('DeviceSyncPanel', { timeout: 60_000 }, () => {
  let server: RunningServer;
  const open: Device[] = [];
  beforeAll(async () => {
    server = await startService();
  });
  afterEach(async () => {
    cleanup();
    await Promise.all(open.splice(0).map((d) => d.close()));
  });
  afterAll(async () => server?.close());

  const show = (d: Device) =>
    render(
      <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
        <DeviceSyncPanel sync={d.sync} />
      </QueryClientProvider>,
    );

  const type = (testId: string, value: string, index = 0) =>
    fireEvent.change(screen.getAllByTestId(testId)[index]!, { target: { value } });

  it('enables on one device and joins the other, asking what to do with existing data', async () => {
    const a = await openDevice(server, 'a', '4242');
    const b = await openDevice(server, 'b', '4242');
    open.push(a, b);

    const first = show(a);
    await screen.findByTestId('devsync-enable');
    type('devsync-password', 'short');
    type('devsync-repeat', 'short');
    fireEvent.click(screen.getByText('Включить синхронизацию'));
    expect((await screen.findByTestId('devsync-error')).textContent).toBe(
      'Пароль короче 8 символов',
    );
    type('devsync-password', 'long enough');
    type('devsync-repeat', 'long enough!');
    fireEvent.click(screen.getByText('Включить синхронизацию'));
    expect((await screen.findByTestId('devsync-error')).textContent).toBe('Пароли не совпадают');
    type('devsync-repeat', 'long enough');
    fireEvent.click(screen.getByText('Включить синхронизацию'));
    await screen.findByText('Включена');
    await screen.findByText(/Последний раз: получено 0, отправлено \d+/);
    expect(screen.getByText('Начать заново')).toBeTruthy();
    first.unmount();

    await b.db.execute(
      `INSERT INTO goals (id, level, title, area, created_at, updated_at)
       VALUES ('g-b', 'year', 'B', 'personal', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')`,
    );
    show(b);
    await screen.findByTestId('devsync-join');
    await screen.findByText('На этом устройстве уже есть данные. Что с ними сделать?');
    expect(screen.getByText('Заменить данными из облака (данные этого устройства удалятся)'));
    type('devsync-password', 'wrong password');
    fireEvent.click(screen.getByText('Подключить это устройство'));
    expect((await screen.findByTestId('devsync-error')).textContent).toBe(
      'Неверный пароль синхронизации',
    );
    type('devsync-password', 'long enough');
    fireEvent.click(screen.getByTestId('devsync-mode-merge'));
    fireEvent.click(screen.getByText('Подключить это устройство'));
    await screen.findByText('Включена');
    await waitFor(() => expect(b.sync.getStatus().lastStats?.pushed).toBeGreaterThan(0));

    // Merge kept B's goal and sent it.
    await a.sync.syncNow();
    const rows = await a.db.query("SELECT title FROM goals WHERE id = 'g-b'");
    expect(rows).toEqual([{ title: 'B' }]);

    fireEvent.click(screen.getByText('Отключить на этом устройстве'));
    await screen.findByTestId('devsync-join');
  });
});
