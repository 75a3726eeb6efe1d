// Test harness for device sync (Node only): each "device" is its own bridge-cli with its own
// HOME and vault, signed in to one account of the service stand-in over loopback HTTP.

import { DatabaseClient } from '../../data/database-client';
import { HostSyncKeyStore } from '../../data/sync-key-store';
import { startBridgeCli, type BridgeCliProcess } from '../../data/testing/bridge-cli-transport';
import { startServer, type RunningServer } from '../../../dev-service/src/server';
import { ApiClient } from '../api-client';
import { DeviceSync } from './device-sync';
import { SyncEngine } from './sync-engine';

export const ACCOUNT = 'tg-777000';
/** Low key-wrap rounds keep tests fast; one test checks the real count. */
export const TEST_ITERATIONS = 1000;

export async function startService(): Promise<RunningServer> {
  return startServer({ port: 0, test: true, dataDir: null, log: () => undefined });
}

export async function control(server: RunningServer, path: string, body: unknown = {}) {
  const r = await fetch(`${server.url}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!r.ok) throw new Error(`${path}: ${r.status} ${await r.text()}`);
}

/** A Telegram sign-in of the test account; the client holds its access token. */
export async function signedInClient(server: RunningServer, telegramId = '777000') {
  const client = new ApiClient({ baseUrls: [server.url] });
  const start = await client.raw<{ poll_token: string }>(
    'POST',
    '/auth/telegram/start',
    {
      device: { platform: 'linux', app_version: '0.0.0' },
      consent: { age18: true, terms: true },
    },
    false,
  );
  await control(server, '/__test/telegram/confirm', {
    poll_token: start.poll_token,
    telegram_id: telegramId,
  });
  const reply = await client.raw<{ access: string }>(
    'POST',
    '/auth/telegram/poll',
    { poll_token: start.poll_token },
    false,
  );
  client.setAccess(reply.access);
  return client;
}

export interface Device {
  name: string;
  cli: BridgeCliProcess;
  db: DatabaseClient;
  api: ApiClient;
  sync: DeviceSync;
  keys: HostSyncKeyStore;
  /** A fresh engine bound to the stored device id (as a restart would make). */
  engine(): Promise<SyncEngine>;
  /** Closes and reopens the vault, and forgets every in-memory state of sync. */
  restart(): Promise<void>;
  applied: number;
  close(): Promise<void>;
}

export async function openDevice(
  server: RunningServer,
  name: string,
  telegramId = '777000',
): Promise<Device> {
  const cli = startBridgeCli();
  const call = <T>(cmd: string, args: Record<string, unknown>) =>
    cli.transport.call(cmd, args) as Promise<T>;
  const status = await call<{ status: string }>('db_open', { googleSub: ACCOUNT });
  if (status.status !== 'ok') throw new Error(`db_open: ${JSON.stringify(status)}`);
  const db = new DatabaseClient(call);
  const keys = new HostSyncKeyStore(call);
  const api = await signedInClient(server, telegramId);
  const device: Device = {
    name,
    cli,
    db,
    api,
    keys,
    applied: 0,
    sync: undefined as unknown as DeviceSync,
    async engine() {
      const id = await new SyncEngine(db, '').state('device_id');
      return new SyncEngine(db, id ?? '');
    },
    async restart() {
      await call('db_close', {});
      const again = await call<{ status: string }>('db_open', { googleSub: ACCOUNT });
      if (again.status !== 'ok') throw new Error(`db_open: ${JSON.stringify(again)}`);
      device.sync = makeSync();
    },
    close: () => cli.close(),
  };
  const makeSync = () =>
    new DeviceSync({
      db,
      api,
      keys,
      googleSub: () => ACCOUNT,
      iterations: TEST_ITERATIONS,
      onApplied: () => {
        device.applied += 1;
      },
    });
  device.sync = makeSync();
  return device;
}

/** Every synchronised row of a device, as comparable text, keyed by table and key. */
export async function snapshot(device: Device, tables?: readonly string[]) {
  const engine = new SyncEngine(device.db, '');
  const out: Record<string, unknown[]> = {};
  for (const t of await engine.schema()) {
    if (tables && !tables.includes(t.name)) continue;
    const rows = await device.db.query(
      `SELECT * FROM "${t.name}" ORDER BY ${t.keys.map((k) => `"${k}"`).join(', ')}`,
    );
    out[t.name] = rows;
  }
  return out;
}

export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
