import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { ShellRepository } from './shell-repository';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';
import { WriteTriggers, type Timers } from './write-triggers';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('ShellRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;

  beforeAll(async () => {
    vault = await openTestVault('shell-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([{ sql: 'DELETE FROM health_weight' }, { sql: 'DELETE FROM health_profile' }]);
  });

  it('the onboarding answers arm the after-write jobs, a failed write does not', async () => {
    const armed: number[] = [];
    const timers: Timers = {
      setTimeout: (_fn, ms) => armed.push(ms),
      clearTimeout: () => undefined,
    };
    const triggers = new WriteTriggers(timers);
    triggers.register('deviceSync', 3_000, () => undefined);
    const shell = new ShellRepository(db, () => triggers.notifyWrite());

    await shell.saveProfile({ sex: 'f', birthYear: 1990, heightCm: 170 });
    expect(armed).toEqual([3_000]);
    expect(await shell.profileComplete()).toBe(true);
    await shell.logWeight('2024-05-01', 61.5);
    expect(armed).toEqual([3_000, 3_000]);
    expect(triggers.isPending('deviceSync')).toBe(true);

    await expect(shell.logWeight('2024-05-01', Number.NaN)).rejects.toThrow();
    expect(armed).toHaveLength(2);
  });
});
