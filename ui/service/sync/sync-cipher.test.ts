// @vitest-environment node
// The blob and key-wrap formats checked with Node's own crypto, not the WebCrypto code under test.

import { createDecipheriv, pbkdf2Sync } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningServer } from '../../../dev-service/src/server';
import { bridgeCliStoreReady } from '../../data/testing/bridge-cli-transport';
import {
  SyncCipher,
  WRAP_ITERATIONS,
  base64ToBytes,
  bytesToBase64,
  WrongPasswordError,
  newSyncKey,
  parseKeyRecord,
  unwrapKey,
  wrapKey,
} from './sync-cipher';
import { ACCOUNT, openDevice, startService } from './sync-test-support';

/** AES-256-GCM open of IV(12) ‖ ciphertext ‖ tag(16) with node:crypto. */
function nodeOpen(key: Buffer, blobBase64: string): Buffer {
  const bytes = Buffer.from(blobBase64, 'base64');
  const decipher = createDecipheriv('aes-256-gcm', key, bytes.subarray(0, 12));
  decipher.setAuthTag(bytes.subarray(bytes.length - 16));
  return Buffer.concat([decipher.update(bytes.subarray(12, bytes.length - 16)), decipher.final()]);
}

describe('SyncCipher and the key wrap', () => {
  it('makes 32-byte keys and 14-character key ids without + / =', () => {
    for (let i = 0; i < 50; i += 1) {
      const { key, keyId } = newSyncKey();
      expect(Buffer.from(key, 'base64')).toHaveLength(32);
      expect(keyId).toMatch(/^k-[A-Za-z0-9x]{12}$/);
    }
  });

  it('writes standard padded Base64 of every tail length, as Node does, and reads it back', () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    const long = Uint8Array.from({ length: 100_001 }, (_, i) => (i * 7919) % 251);
    for (const bytes of [
      new Uint8Array(0),
      Uint8Array.of(0xff),
      Uint8Array.of(0xfb, 0xff),
      Uint8Array.of(0xfb, 0xef, 0xbe),
      all,
      all.subarray(1),
      all.subarray(2),
      long,
    ]) {
      const text = bytesToBase64(bytes);
      expect(text).toBe(Buffer.from(bytes).toString('base64'));
      expect(base64ToBytes(text)).toEqual(bytes);
    }
  });

  it('writes blobs Node can open, with a fresh IV each time, and reads its own', async () => {
    const record = newSyncKey();
    const cipher = new SyncCipher(record.key);
    const text = JSON.stringify([{ t: 'goals', k: ['g'], r: { title: 'Ёлка 🎄' }, ts: 'x' }]);
    const [b1, b2] = [await cipher.encrypt(text), await cipher.encrypt(text)];
    expect(b1).toMatch(/^[A-Za-z0-9+/]+=*$/);
    expect(Buffer.from(b1, 'base64').subarray(0, 12)).not.toEqual(
      Buffer.from(b2, 'base64').subarray(0, 12),
    );
    expect(Buffer.from(b1, 'base64')).toHaveLength(12 + Buffer.byteLength(text) + 16);
    expect(nodeOpen(Buffer.from(record.key, 'base64'), b1).toString('utf8')).toBe(text);
    expect(await cipher.decrypt(b2)).toBe(text);
    // Another key, or a flipped bit, is refused.
    await expect(new SyncCipher(newSyncKey().key).decrypt(b1)).rejects.toThrow();
    const tampered = Buffer.from(b1, 'base64');
    tampered[20]! ^= 1;
    await expect(cipher.decrypt(tampered.toString('base64'))).rejects.toThrow();
  });

  it('wraps with PBKDF2-SHA-256 (600 000 rounds, 16-byte salt) so Node can unwrap it', async () => {
    const record = newSyncKey();
    const wrapped = await wrapKey(record, 'пароль синхронизации');
    expect(wrapped.iterations).toBe(WRAP_ITERATIONS);
    expect(WRAP_ITERATIONS).toBe(600_000);
    expect(wrapped.key_id).toBe(record.keyId);
    expect(Buffer.from(wrapped.salt, 'base64')).toHaveLength(16);
    expect(Buffer.from(wrapped.wrapped, 'base64')).toHaveLength(60);
    const kek = pbkdf2Sync(
      Buffer.from('пароль синхронизации', 'utf8'),
      Buffer.from(wrapped.salt, 'base64'),
      wrapped.iterations,
      32,
      'sha256',
    );
    expect(nodeOpen(kek, wrapped.wrapped).toString('base64')).toBe(record.key);
  });

  it('unwraps with the rounds the service returns; a wrong password is its own error', async () => {
    const record = newSyncKey();
    const wrapped = await wrapKey(record, 'correct horse', 2000);
    expect(await unwrapKey(wrapped, 'correct horse', 'wrong')).toEqual(record);
    await expect(unwrapKey(wrapped, 'correct horsf', 'wrong')).rejects.toBeInstanceOf(
      WrongPasswordError,
    );
    await expect(unwrapKey({ ...wrapped, iterations: 1999 }, 'correct horse', 'w')).rejects.toThrow(
      'w',
    );
  });

  it.each([
    ['absent', null],
    ['not JSON', '{'],
    ['no keyId', JSON.stringify({ key: newSyncKey().key })],
    ['short key', JSON.stringify({ key: 'AAAA', keyId: 'k-x' })],
  ])('reads no key record from %s text', (_, text) => {
    expect(parseKeyRecord(text)).toBeNull();
  });
});

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('what the service stores', { timeout: 60_000 }, () => {
  let server: RunningServer;
  beforeAll(async () => {
    server = await startService();
  });
  afterAll(async () => server?.close());

  it('holds only blobs that Node opens with the device key; no plaintext reaches it', async () => {
    const device = await openDevice(server, 'd', '555');
    try {
      const secret = 'Тайная цель про здоровье';
      await device.db.execute(
        `INSERT INTO goals (id, level, title, area, created_at, updated_at)
         VALUES ('g-secret', 'year', ?, 'health', '2024-05-01T10:00:00.000Z', '2024-05-01T10:00:00.000Z')`,
        [secret],
      );
      await device.sync.enable('correct horse');
      const record = parseKeyRecord(await device.keys.get(ACCOUNT))!;
      const user = Object.values(server.service.state.users).find((u) => u.sync.key)!;
      const stored = JSON.stringify(user);
      expect(stored).not.toContain(secret);
      expect(stored).not.toContain(record.key);
      expect(user.sync.key!.key_id).toBe(record.keyId);

      const records = user.sync.items.flatMap(
        (item) =>
          JSON.parse(nodeOpen(Buffer.from(record.key, 'base64'), item.blob).toString('utf8')) as {
            t: string;
            k: unknown[];
            r: Record<string, unknown> | null;
            ts: string;
          }[],
      );
      const goal = records.find((r) => r.t === 'goals' && r.k[0] === 'g-secret');
      expect(goal?.r?.title).toBe(secret);
      expect(goal?.ts).toBe('2024-05-01T10:00:00.000Z');
      for (const r of records) expect(Object.keys(r).sort()).toEqual(['k', 'r', 't', 'ts']);
    } finally {
      await device.close();
    }
  });
});
