import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { QueryClientProvider } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { createQueryClient } from '../../data/query';
import { systemTimeZone } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { CalendarSettingsCard, parseOverloadHours } from './CalendarSettingsCard';
import { TimeZoneCard } from './TimeZoneCard';
import { db, settingsRepository } from '../../instances';

const storeReady = await bridgeCliStoreReady();

describe('parseOverloadHours', () => {
  it.each([
    ['8', 8],
    ['1', 1],
    ['24', 24],
    [' 7,5 ', 7.5],
    ['0', null],
    ['0.5', null],
    ['25', null],
    ['-3', null],
    ['', null],
    ['abc', null],
    ['Infinity', null],
  ])('%j → %s', (text, value) => {
    expect(parseOverloadHours(text)).toBe(value);
  });
});

describe.skipIf(!storeReady)('account cards through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let triggers: WriteTriggers;

  beforeAll(async () => {
    vault = await openTestVault('account-cards');
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.execute('DELETE FROM settings');
    triggers = new WriteTriggers();
  });
  afterEach(() => cleanup());

  function renderWithCache(ui: ReactNode) {
    const client = createQueryClient(triggers);
    return render(<QueryClientProvider client={client}>{ui}</QueryClientProvider>);
  }

  const storedValue = async (key: string) =>
    (await db.query<{ value: string }>('SELECT value FROM settings WHERE key = ?', [key]))[0]
      ?.value;

  it('offers the system zone first and stores a chosen zone, then reports it', async () => {
    const onZoneChange = vi.fn();
    const notify = vi.spyOn(triggers, 'notifyWrite');
    renderWithCache(<TimeZoneCard onZoneChange={onZoneChange} />);
    const select = await screen.findByLabelText('Часовой пояс');
    await waitFor(() => expect((select as HTMLSelectElement).disabled).toBe(false));
    const options = [...select.querySelectorAll('option')].map((o) => o.textContent);
    expect(options[0]).toBe(`Системный (${systemTimeZone() ?? 'UTC'})`);
    expect(options).toHaveLength(14);
    expect(screen.getByText(/при смене пояса не сдвигаются/)).toBeTruthy();

    fireEvent.change(select, { target: { value: 'Asia/Almaty' } });
    await waitFor(() => expect(onZoneChange).toHaveBeenCalledWith('Asia/Almaty'));
    expect(await storedValue('user.tz')).toBe('"Asia/Almaty"');
    expect(notify).toHaveBeenCalled();
    await waitFor(() => expect((select as HTMLSelectElement).value).toBe('Asia/Almaty'));
  });

  it('stores empty text for the system choice but reports the system zone', async () => {
    await settingsRepository.set('user.tz', 'Europe/Berlin');
    const onZoneChange = vi.fn(() => Promise.reject(new Error('Нет связи с сервером')));
    renderWithCache(<TimeZoneCard onZoneChange={onZoneChange} />);
    const select = (await screen.findByLabelText('Часовой пояс')) as HTMLSelectElement;
    await waitFor(() => expect(select.value).toBe('Europe/Berlin'));
    fireEvent.change(select, { target: { value: '' } });
    await waitFor(() => expect(onZoneChange).toHaveBeenCalledWith(systemTimeZone() ?? 'UTC'));
    expect(await storedValue('user.tz')).toBe('""');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows a stored zone that is not in the list instead of misreporting it', async () => {
    await settingsRepository.set('user.tz', 'Asia/Tokyo');
    renderWithCache(<TimeZoneCard />);
    const select = (await screen.findByLabelText('Часовой пояс')) as HTMLSelectElement;
    await waitFor(() => expect(select.value).toBe('Asia/Tokyo'));
  });

  it('switches the "no goal" mark', async () => {
    renderWithCache(<CalendarSettingsCard />);
    const toggle = (await screen.findByRole('switch')) as HTMLInputElement;
    await waitFor(() => expect(toggle.disabled).toBe(false));
    expect(toggle.checked).toBe(true);
    fireEvent.click(toggle);
    await waitFor(async () => expect(await storedValue('calendar.show_no_goal')).toBe('false'));
    await waitFor(() => expect(toggle.checked).toBe(false));
  });

  it('stores an hours norm from 1 to 24 only', async () => {
    renderWithCache(<CalendarSettingsCard />);
    const field = (await screen.findByLabelText(
      'Норма часов в день (событий со временем)',
    )) as HTMLInputElement;
    await waitFor(() => expect(field.value).toBe('8'));

    fireEvent.change(field, { target: { value: '30' } });
    expect(field.getAttribute('aria-invalid')).toBe('true');
    fireEvent.change(field, { target: { value: '0' } });
    await new Promise((r) => setTimeout(r, 100));
    expect(await storedValue('calendar.day_overload_hours')).toBeUndefined();

    fireEvent.change(field, { target: { value: '12' } });
    await waitFor(async () => expect(await storedValue('calendar.day_overload_hours')).toBe('12'));
    fireEvent.change(field, { target: { value: '' } });
    fireEvent.blur(field);
    await waitFor(() => expect(field.value).toBe('12'));
  });
});
