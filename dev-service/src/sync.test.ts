import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from './test-support.js';

let h: Harness;
let token: string;
const KEY = {
  wrapped: 'AAAA',
  salt: 'AAAAAAAAAAAAAAAAAAAAAA==',
  iterations: 600000,
  key_id: 'k-abcdefghijkl',
};
const blob = (n: number) => Buffer.from(`blob-${n}`).toString('base64');

beforeAll(async () => {
  h = await startHarness();
});
afterAll(() => h.close());
beforeEach(async () => {
  await h.call('POST', '/__test/reset');
  await h.call('POST', '/__test/config', { pull_page_size: 3 });
  token = (await h.signInGoogle()).access;
});

const push = (items: string[], keyId = KEY.key_id, device = 'dev-a') =>
  h.call('POST', '/sync/push', { device_id: device, key_id: keyId, items }, token);
const pull = (after: number | string) =>
  h.call('GET', `/sync/pull?after=${after}`, undefined, token);

describe('sync relay', () => {
  it('answers 404 for push and pull while sync is off, and reports no key', async () => {
    expect((await h.call('GET', '/sync/key', undefined, token)).body).toEqual({ exists: false });
    expect((await push([blob(1)])).status).toBe(404);
    expect((await pull(0)).status).toBe(404);
  });

  it('keeps items in stored order with device ids, in bounded pages', async () => {
    await h.call('PUT', '/sync/key', KEY, token);
    expect((await h.call('GET', '/sync/key', undefined, token)).body).toEqual({
      exists: true,
      ...KEY,
    });
    expect((await push([blob(1), blob(2)], KEY.key_id, 'dev-a')).body).toEqual({ last_seq: 2 });
    await push([blob(3), blob(4)], KEY.key_id, 'dev-b');
    await push([blob(5)], KEY.key_id, 'dev-a');

    const p1 = await pull(0);
    expect(p1.body).toMatchObject({ last_seq: 3, more: true });
    expect(p1.body.items).toEqual([
      { seq: 1, device_id: 'dev-a', blob: blob(1) },
      { seq: 2, device_id: 'dev-a', blob: blob(2) },
      { seq: 3, device_id: 'dev-b', blob: blob(3) },
    ]);
    const p2 = await pull(3);
    expect(p2.body).toMatchObject({ last_seq: 5, more: false });
    expect((p2.body.items as { blob: string }[]).map((i) => i.blob)).toEqual([blob(4), blob(5)]);
    expect((await pull(5)).body).toEqual({ items: [], last_seq: 5, more: false });
  });

  it.each([
    ['more than 20 blobs', Array.from({ length: 21 }, (_, i) => blob(i)), 400],
    ['a blob that is not Base64', ['not base64!'], 400],
    ['exactly 20 blobs', Array.from({ length: 20 }, (_, i) => blob(i)), 200],
  ])('push with %s', async (_n, items, status) => {
    await h.call('PUT', '/sync/key', KEY, token);
    expect((await push(items)).status).toBe(status);
  });

  it.each([['-1'], ['abc'], ['1.5']])('refuses after=%s', async (after) => {
    await h.call('PUT', '/sync/key', KEY, token);
    expect((await pull(after)).status).toBe(400);
  });

  it('answers 409 to a push under another key; a new key drops the old blobs', async () => {
    await h.call('PUT', '/sync/key', KEY, token);
    await push([blob(1)]);
    await h.call('PUT', '/sync/key', { ...KEY, key_id: 'k-newnewnewnew' }, token);
    const stale = await push([blob(2)]);
    expect(stale.status).toBe(409);
    expect((await pull(0)).body.items).toEqual([]);
    // Sequence numbers keep growing, so a device's last_seq never points into new data.
    expect((await push([blob(3)], 'k-newnewnewnew')).body).toEqual({ last_seq: 2 });
  });

  it('rewrap changes only the wrapping and keeps the blobs; a rewrap under another key is 409', async () => {
    await h.call('PUT', '/sync/key', KEY, token);
    await push([blob(1)]);
    const rewrap = { ...KEY, wrapped: 'BBBB', salt: 'BBBBBBBBBBBBBBBBBBBBBB==', rewrap: true };
    expect((await h.call('PUT', '/sync/key', rewrap, token)).status).toBe(204);
    expect((await h.call('GET', '/sync/key', undefined, token)).body.wrapped).toBe('BBBB');
    expect((await pull(0)).body.items).toHaveLength(1);
    const other = await h.call('PUT', '/sync/key', { ...rewrap, key_id: 'k-otherotherot' }, token);
    expect(other.status).toBe(409);
  });

  it('DELETE /sync forgets key and blobs; other devices then get 404', async () => {
    await h.call('PUT', '/sync/key', KEY, token);
    await push([blob(1)]);
    expect((await h.call('DELETE', '/sync', undefined, token)).status).toBe(204);
    expect((await h.call('GET', '/sync/key', undefined, token)).body).toEqual({ exists: false });
    expect((await push([blob(2)])).status).toBe(404);
  });

  it.each([
    ['missing wrapped', { ...KEY, wrapped: undefined }],
    ['iterations as text', { ...KEY, iterations: '600000' }],
    ['salt not Base64', { ...KEY, salt: '***' }],
  ])('PUT /sync/key refuses %s', async (_n, body) => {
    expect((await h.call('PUT', '/sync/key', body, token)).status).toBe(400);
  });

  it('keeps accounts apart', async () => {
    await h.call('PUT', '/sync/key', KEY, token);
    await push([blob(1)]);
    const other = (await h.signInGoogle({ sub: '9', email: 'o@x', name: 'O' })).access;
    expect((await h.call('GET', '/sync/key', undefined, other)).body).toEqual({ exists: false });
  });
});
