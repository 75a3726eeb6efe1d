// @vitest-environment node
// The donation card and dialog against the service stand-in and a real vault: a card transfer
// reported sent, asked about while pending until the owner confirms and the signed supporter
// token is kept; a USDT request with its QR code and the transaction hash check; a forged token
// never trusted. Runs under node with its own jsdom window (the stand-in reads files beside it).

import { readFileSync } from 'node:fs';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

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
  'NodeFilter',
  'Element',
  'HTMLInputElement',
  'HTMLTextAreaElement',
  'HTMLSelectElement',
  'SVGElement',
  'ShadowRoot',
  'MutationObserver',
  'KeyboardEvent',
  'FocusEvent',
  'MouseEvent',
  'PointerEvent',
  'requestAnimationFrame',
  'cancelAnimationFrame',
]) {
  g[name] =
    name === 'window' ? dom.window : (dom.window as unknown as Record<string, unknown>)[name];
}
g.IS_REACT_ACT_ENVIRONMENT = true;
const { QueryClientProvider } = await import('@tanstack/react-query');
const { act, cleanup, fireEvent, render, screen, within } = await import('@testing-library/react');
import type { RunningServer } from '../../../../dev-service/src/server';
import { createQueryClient } from '../../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../../data/write-triggers';
import { control, signedInClient, startService } from '../../../service/sync/sync-test-support';
import type { ApiClient } from '../../../service/api-client';
import { SupporterStore } from '../../../service/donation/supporter-store';
import { db, settingsRepository } from '../../../instances';
import { DonationCard } from './DonationCard';

const storeReady = await bridgeCliStoreReady();
const PUBLIC_KEY = (
  JSON.parse(readFileSync('config/dev.json', 'utf8')) as { donationPublicKey: string }
).donationPublicKey;
const TELEGRAM_ID = '700264';

describe.skipIf(!storeReady)('donations', { timeout: 60_000 }, () => {
  let server: RunningServer;
  let vault: TestVault;
  let api: ApiClient;
  let polls: { fn: () => void; ms: number }[];
  let store: SupporterStore;

  beforeAll(async () => {
    server = await startService();
    vault = await openTestVault('donations');
  });
  afterAll(async () => {
    await vault?.close();
    await server?.close();
  });
  beforeEach(async () => {
    await control(server, '/__test/reset');
    await db.execute('DELETE FROM settings');
    api = await signedInClient(server, TELEGRAM_ID);
    polls = [];
    store = new SupporterStore({
      api,
      tokens: {
        get: () => settingsRepository.get('donation.token'),
        set: (token) => settingsRepository.set('donation.token', token),
      },
      publicKey: PUBLIC_KEY,
      setTimeout: (fn, ms) => polls.push({ fn, ms }),
      clearTimeout: () => (polls = []),
    });
  });
  afterEach(() => cleanup());

  const show = (zone: string) =>
    render(
      <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
        <DonationCard api={api} store={store} zone={zone} />
      </QueryClientProvider>,
    );

  /** Runs the pending poll the store scheduled last. */
  async function poll() {
    const next = polls.pop()!;
    expect(next.ms).toBe(5_000);
    polls = [];
    await act(async () => {
      next.fn();
      await new Promise((r) => setTimeout(r, 300));
    });
  }

  it('reports a card transfer, waits while pending, and keeps the token once confirmed', async () => {
    await store.refresh();
    show('Europe/Moscow');
    expect(
      screen.getByText('Донат добровольный и не открывает функций — всё в Ombrelune бесплатно.'),
    ).toBeTruthy();
    fireEvent.click(screen.getByTestId('donation-open'));
    const dialog = within(await screen.findByTestId('donation-dialog'));
    expect((dialog.getByLabelText('Перевод на карту') as HTMLInputElement).checked).toBe(true);
    expect((dialog.getByLabelText('Карта РФ · 1 000 ₽') as HTMLInputElement).checked).toBe(true);
    fireEvent.click(dialog.getByTestId('donation-next'));
    await dialog.findByTestId('donation-card');
    const code = (await (await fetch(`${server.url}/__test/user?user=${TELEGRAM_ID}`)).json()) as {
      donations: { id: string; code: string }[];
    };
    const donation = code.donations[0]!;
    expect(
      dialog.getByText(
        `Укажите код ${donation.code} в комментарии к переводу — по нему мы найдём ваш перевод.`,
      ),
    ).toBeTruthy();
    expect(dialog.getByText('2200 0000 0000 0004')).toBeTruthy();
    fireEvent.click(dialog.getByText('Я перевёл'));
    expect(
      await dialog.findByText(
        'Спасибо! Ждём подтверждения — обычно в течение суток. Баннер больше не появится.',
      ),
    ).toBeTruthy();
    expect(store.getState().pending).toBe('awaiting_owner');
    expect(screen.getByText('Ждём подтверждения перевода.')).toBeTruthy();

    // Still pending: asked again 5 s later; then the owner confirms.
    await poll();
    expect(store.getState()).toMatchObject({ supporter: false, pending: 'awaiting_owner' });
    await control(server, `/__test/donations/${donation.id}/paid`);
    await poll();
    expect(store.getState()).toMatchObject({ supporter: true, pending: null });
    expect(polls).toEqual([]);
    expect(await screen.findByText('Вы поддержали Ombrelune — спасибо!')).toBeTruthy();
    const token = await settingsRepository.get('donation.token');
    expect(token).toMatch(/^[\w-]+\.[\w-]+$/);

    // The kept token counts offline too.
    const offline = new SupporterStore({
      api: { request: () => Promise.reject(new Error('offline')) },
      tokens: { get: async () => token, set: async () => undefined },
      publicKey: PUBLIC_KEY,
    });
    await expect(offline.refresh()).rejects.toThrow();
    expect(offline.getState().supporter).toBe(true);
  });

  it('offers USDT outside Russia, Belarus and Poland, with a QR code and the hash check', async () => {
    await store.refresh();
    show('Europe/Berlin');
    fireEvent.click(screen.getByTestId('donation-open'));
    const dialog = within(await screen.findByTestId('donation-dialog'));
    expect((dialog.getByLabelText('USDT · 12 USDT') as HTMLInputElement).checked).toBe(true);
    fireEvent.change(dialog.getByLabelText('Сеть'), { target: { value: 'usdt_eth' } });
    fireEvent.click(dialog.getByTestId('donation-next'));
    await dialog.findByTestId('donation-usdt');
    expect(dialog.getByRole('img', { name: 'Адрес' })).toBeTruthy();
    expect(dialog.getByText(/^0x[0-9a-f]{40}$/)).toBeTruthy();
    expect(
      dialog.getByText('Только в сети Ethereum: перевод в другой сети будет потерян.'),
    ).toBeTruthy();

    const send = dialog.getByTestId('donation-tx') as HTMLButtonElement;
    const field = dialog.getByLabelText('Хеш транзакции');
    fireEvent.change(field, { target: { value: 'abc' } });
    expect(send.disabled).toBe(true);
    const hash = `0x${'5e'.repeat(32)}`;
    await control(server, '/__test/donations/tx-found', { tx_hash: hash });
    fireEvent.change(field, { target: { value: hash } });
    expect(send.disabled).toBe(false);
    fireEvent.click(send);
    expect(await dialog.findByText('Перевод найден — спасибо!')).toBeTruthy();
    expect(await screen.findByText('Вы поддержали Ombrelune — спасибо!')).toBeTruthy();
  });

  it('never trusts a token that does not verify, and clears it for a non-supporter', async () => {
    const forged = `${Buffer.from('{"supporter":true}').toString('base64url')}.${Buffer.alloc(64, 1).toString('base64url')}`;
    await settingsRepository.set('donation.token', forged);
    await store.refresh();
    expect(store.getState()).toMatchObject({ known: true, supporter: false, pending: null });
    expect(await settingsRepository.get('donation.token')).toBe('');
  });

  it('says so when the request cannot be made', async () => {
    await store.refresh();
    show('Europe/Moscow');
    fireEvent.click(screen.getByTestId('donation-open'));
    const dialog = within(await screen.findByTestId('donation-dialog'));
    await control(server, '/__test/faults', { path: '/donations', status: 503, count: 1 });
    fireEvent.click(dialog.getByTestId('donation-next'));
    expect(
      await dialog.findByText('Не удалось создать заявку. Проверьте связь и попробуйте ещё раз.'),
    ).toBeTruthy();
  });
});
