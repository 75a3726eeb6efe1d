import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defaults } from '@core/defaults';
import { DatabaseClient } from './database-client';
import { SettingsRepository } from './settings-repository';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('SettingsRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let settings: SettingsRepository;

  beforeAll(async () => {
    vault = await openTestVault('settings-repository');
    db = new DatabaseClient();
    settings = new SettingsRepository(db);
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.execute('DELETE FROM settings');
  });

  const rowCount = async () =>
    (await db.query<{ n: number }>('SELECT count(*) AS n FROM settings'))[0]?.n;

  it.each([
    ['user.tz', ''],
    ['finance.main_currency', 'USD'],
    ['calendar.show_no_goal', true],
    ['calendar.day_overload_hours', 8],
    ['today.focus', { date: '', ids: [] }],
    ['support.crisis_cache', null],
    ['support.activity_tags', defaults['support.activity_tags']],
  ] as const)('reads %s as its default without creating a row', async (key, value) => {
    expect(await settings.get(key)).toEqual(value);
    expect(await rowCount()).toBe(0);
  });

  it('reads a key without a default as undefined', async () => {
    expect(await settings.get('sync.unknown_key')).toBeUndefined();
  });

  it('stores JSON text, also for the default value, and overwrites in place', async () => {
    await settings.set('calendar.show_no_goal', true);
    await settings.set('today.focus', { date: '2024-05-01', ids: ['a', 'b'] });
    await settings.set('user.tz', 'Europe/Warsaw');
    await settings.set('user.tz', 'Asia/Almaty');
    expect(await db.query('SELECT key, value FROM settings ORDER BY key')).toEqual([
      { key: 'calendar.show_no_goal', value: 'true' },
      { key: 'today.focus', value: '{"date":"2024-05-01","ids":["a","b"]}' },
      { key: 'user.tz', value: '"Asia/Almaty"' },
    ]);
    expect(await settings.get('today.focus')).toEqual({ date: '2024-05-01', ids: ['a', 'b'] });
    expect(await settings.get('user.tz')).toBe('Asia/Almaty');
  });

  it('reads an unreadable stored value as the default until the next write', async () => {
    await db.execute("INSERT INTO settings(key, value) VALUES ('calendar.view', '{not json')");
    expect(await settings.get('calendar.view')).toBe('week');
    await settings.set('calendar.view', 'month');
    expect(await settings.get('calendar.view')).toBe('month');
  });

  it('keeps a stored null distinct from a missing row', async () => {
    await settings.set('support.crisis_cache', { verified: true });
    expect(await settings.get('support.crisis_cache')).toEqual({ verified: true });
    await settings.set('support.crisis_cache', null);
    expect(await settings.get('support.crisis_cache')).toBeNull();
    expect(await rowCount()).toBe(1);
  });

  it('hands out defaults that callers may change freely', async () => {
    const tags = await settings.get('support.activity_tags');
    tags.push('новый');
    expect(await settings.get('support.activity_tags')).not.toContain('новый');
  });
});
